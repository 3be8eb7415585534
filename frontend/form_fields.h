// The live values of the window's input controls, the one way the rest of the front end reaches them.
#pragma once

#include <cstdint>
#include <string>

enum class TextField { BDIR, FNAME, DBNAME };
enum class OptionGroup { COMR, SPEED };
enum class CheckBox { ROM, EXCLUDE };

// COMR's last button, "Other", stands for the port named in the box beside it.
constexpr int otherPortIndex = 4;

constexpr int optionCount(OptionGroup group) { return group == OptionGroup::COMR ? 5 : 6; }

class FormFields {
public:
    virtual ~FormFields() = default;

    virtual std::string text(TextField field) const = 0;
    virtual void setText(TextField field, const std::string& value) = 0;

    virtual bool selected(OptionGroup group, int index) const = 0;
    // Selecting a button clears the others of its group; deselecting one changes nothing else,
    // so a group can be left with none selected.
    virtual void setSelected(OptionGroup group, int index, bool on) = 0;

    // Only 1 counts as ticked; a loaded profile may leave other values here, such as 2 (greyed).
    virtual int16_t state(CheckBox box) const = 0;
    virtual void setState(CheckBox box, int16_t value) = 0;

    // The text of the box beside "Other", as typed or chosen from its list.
    virtual std::string otherPort() const = 0;
    virtual void setOtherPort(const std::string& value) = 0;
};
