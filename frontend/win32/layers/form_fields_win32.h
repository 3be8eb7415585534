// FormFields bound to the main window's controls: a write shows at once, a read sees the latest edit.
#pragma once

#include <windows.h>

#include "form_fields.h"

class FormFieldsWin32 : public FormFields {
public:
    // The window whose controls hold the values.
    void window(HWND window) { window_ = window; }

    std::string text(TextField field) const override;
    void setText(TextField field, const std::string& value) override;

    bool selected(OptionGroup group, int index) const override;
    void setSelected(OptionGroup group, int index, bool on) override;

    int16_t state(CheckBox box) const override;
    // Takes 0 (clear), 1 (ticked) and 2 (greyed); any other value raises Failure 380.
    void setState(CheckBox box, int16_t value) override;

    void focus(TextField field) override;
    void focus(OptionGroup group, int index) override;
    std::string otherPort() const override;
    void setOtherPort(const std::string& value) override;

private:
    HWND control(int id) const;
    std::string textOf(int id) const;
    void setTextOf(int id, const std::string& value);

    HWND window_ = nullptr;
};
