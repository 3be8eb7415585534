// An in-memory FormFields with the window's option-group rule, for tests without a window.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "form_fields.h"
#include "msg_box.h"

class MemoryForm : public FormFields {
public:
    // Starts as the window does: empty texts, COM1 and 9600 selected, both boxes clear.
    MemoryForm() { comr_[0] = 1; speed_[2] = 1; }

    std::string text(TextField field) const override { return texts_[index(field)]; }
    void setText(TextField field, const std::string& value) override { texts_[index(field)] = value; }

    bool selected(OptionGroup group, int i) const override { return buttons(group).at(i) != 0; }
    void setSelected(OptionGroup group, int i, bool on) override
    {
        auto& row = buttons(group);
        if (on)
            for (auto& b : row) b = 0;
        row.at(i) = on ? 1 : 0;
    }

    int16_t state(CheckBox box) const override { return states_[index(box)]; }
    void setState(CheckBox box, int16_t value) override { states_[index(box)] = value; }

    std::string otherPort() const override { return otherPort_; }
    void setOtherPort(const std::string& value) override { otherPort_ = value; }

    // Leaves no button of the group selected.
    void selectNone(OptionGroup group) { for (auto& b : buttons(group)) b = 0; }

private:
    static std::size_t index(TextField f) { return static_cast<std::size_t>(f); }
    static std::size_t index(CheckBox b) { return static_cast<std::size_t>(b); }
    std::vector<char>& buttons(OptionGroup g) { return g == OptionGroup::COMR ? comr_ : speed_; }
    const std::vector<char>& buttons(OptionGroup g) const { return g == OptionGroup::COMR ? comr_ : speed_; }

    std::array<std::string, 3> texts_;
    std::vector<char> comr_ = std::vector<char>(optionCount(OptionGroup::COMR), 0);
    std::vector<char> speed_ = std::vector<char>(optionCount(OptionGroup::SPEED), 0);
    std::array<int16_t, 2> states_{0, 0};
    std::string otherPort_;
};

// Records every message shown, in order.
class RecordingMsgBox : public MsgBox {
public:
    void show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};
