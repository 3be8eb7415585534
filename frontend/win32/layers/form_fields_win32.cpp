// The controls hold UTF-16; the portable units get and give UTF-8, so every character typed or
// pasted reaches them as itself.
#include "form_fields_win32.h"

#include "code_page.h"
#include "main_window_ids.h"
#include "win32_failure.h"

namespace {

int textId(TextField field)
{
    switch (field) {
    case TextField::BDIR: return ids::BDIR;
    case TextField::FNAME: return ids::FNAME;
    case TextField::DBNAME: return ids::DBNAME;
    }
    return 0;
}

// Counts up from the id of the group's first control, so a group's ids must be consecutive and in
// index order: index 2 of COMR gives ids::COMR + 2. The index is not checked here.
int optionId(OptionGroup group, int index)
{
    return (group == OptionGroup::COMR ? ids::COMR : ids::SPEED) + index;
}

int checkBoxId(CheckBox box)
{
    return box == CheckBox::ROM ? ids::ROM : ids::EXCLUDE;
}

}  // namespace

// Looks the control up on each call, so window() must have been given the window first. A failed
// lookup raises here, before a message could go to a null handle.
HWND FormFieldsWin32::control(int id) const
{
    const HWND found = GetDlgItem(window_, id);
    if (!found) throw win32Failure(GetLastError());
    return found;
}

std::string FormFieldsWin32::textOf(int id) const
{
    const HWND box = control(id);
    // The extra character is room for the NUL that GetWindowTextW writes. For "COM" the buffer is
    // 4 long, the call returns 3, and the resize drops the NUL; an empty box ends as an empty
    // string.
    std::wstring value(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    value.resize(static_cast<std::size_t>(GetWindowTextW(box, value.data(), static_cast<int>(value.size()))));
    return narrow(value);
}

void FormFieldsWin32::setTextOf(int id, const std::string& value)
{
    if (!SetWindowTextW(control(id), widen(value).c_str())) throw win32Failure(GetLastError());
}

std::string FormFieldsWin32::text(TextField field) const
{
    return textOf(textId(field));
}

void FormFieldsWin32::setText(TextField field, const std::string& value)
{
    setTextOf(textId(field), value);
}

std::string FormFieldsWin32::otherPort() const
{
    return textOf(ids::OtherPort);
}

void FormFieldsWin32::setOtherPort(const std::string& value)
{
    setTextOf(ids::OtherPort, value);
}

bool FormFieldsWin32::selected(OptionGroup group, int index) const
{
    return SendMessageW(control(optionId(group, index)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FormFieldsWin32::setSelected(OptionGroup group, int index, bool on)
{
    // Found before the others are cleared, so an index without a control raises while the group is
    // still as it was.
    const HWND chosen = control(optionId(group, index));
    // BM_SETCHECK clears the rest of the group with some common-controls versions and not with
    // others, so every member is set here.
    if (on) {
        for (int other = 0; other < optionCount(group); ++other)
            if (other != index) SendMessageW(control(optionId(group, other)), BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // Turning an option off touches no other member, so the group can be left with none selected.
    SendMessageW(chosen, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int16_t FormFieldsWin32::state(CheckBox box) const
{
    return static_cast<int16_t>(SendMessageW(control(checkBoxId(box)), BM_GETCHECK, 0, 0));
}

void FormFieldsWin32::focus(TextField field)
{
    const HWND box = control(textId(field));
    SetFocus(box);
    // From 0 to -1 selects the whole text, so typing replaces it.
    SendMessageW(box, EM_SETSEL, 0, -1);
}

void FormFieldsWin32::focus(OptionGroup group, int index)
{
    SetFocus(control(optionId(group, index)));
}

void FormFieldsWin32::setState(CheckBox box, int16_t value)
{
    // Checked before anything is sent, so a refused value such as -1 or 3 leaves the box
    // unchanged.
    if (value < BST_UNCHECKED || value > BST_INDETERMINATE)
        throw ownFailure(invalidPropertyValue);
    SendMessageW(control(checkBoxId(box)), BM_SETCHECK, static_cast<WPARAM>(value), 0);
}
