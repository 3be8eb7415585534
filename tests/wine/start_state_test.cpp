// The window made in the test's own process starts exactly as one whose controls were all made
// alike and then cleared: every control's style, state, place and text, and the focus.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "field_rules.h"
#include "form_fields_win32.h"
#include "main_window.h"
#include "main_window_win32.h"

namespace {

struct ControlState {
    int id;
    LONG_PTR style;
    LONG_PTR exStyle;
    LRESULT check;  // BM_GETCHECK; 0 for what is no button
    RECT place;
    std::wstring text;

    bool operator==(const ControlState& other) const
    {
        return id == other.id && style == other.style && exStyle == other.exStyle && check == other.check &&
               EqualRect(&place, &other.place) && text == other.text;
    }
};

void PrintTo(const ControlState& c, std::ostream* out)
{
    *out << "{id " << c.id << ", style 0x" << std::hex << c.style << ", ex 0x" << c.exStyle << std::dec << ", check "
         << c.check << ", at " << c.place.left << "," << c.place.top << "-" << c.place.right << "," << c.place.bottom
         << ", text length " << c.text.size() << "}";
}

bool isButton(HWND control)
{
    wchar_t name[16] = {};
    GetClassNameW(control, name, 16);
    return lstrcmpiW(name, L"Button") == 0;
}

std::vector<ControlState> controlStates(HWND window)
{
    std::vector<ControlState> states;
    for (const ControlEntry& item : controlLayout()) {
        const HWND control = GetDlgItem(window, item.id);
        ControlState state{item.id, GetWindowLongPtrW(control, GWL_STYLE), GetWindowLongPtrW(control, GWL_EXSTYLE),
                           isButton(control) ? SendMessageW(control, BM_GETCHECK, 0, 0) : 0, {}, {}};
        GetWindowRect(control, &state.place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&state.place), 2);
        state.text.resize(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
        state.text.resize(
            static_cast<std::size_t>(GetWindowTextW(control, state.text.data(), static_cast<int>(state.text.size()))));
        states.push_back(state);
    }
    return states;
}

// What a window whose option buttons were all made automatic, with a tab stop and none checked,
// and which then ran Clear Fields, would show.
void makeTheOldWay(HWND window)
{
    for (const ControlEntry& item : controlLayout()) {
        if (item.kind != ControlKind::OptionButton) continue;
        const HWND option = GetDlgItem(window, item.id);
        SendMessageW(option, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(option, BM_SETSTYLE, BS_AUTORADIOBUTTON, FALSE);
        SetWindowLongPtrW(option, GWL_STYLE, GetWindowLongPtrW(option, GWL_STYLE) | WS_TABSTOP);
    }
    FormFieldsWin32 fields;
    fields.window(window);
    clearem_Click(fields);
}

TEST(StartState, IsTheClearedStateOfAWindowMadeTheOldWay)
{
    MainWindowWin32 made(GetModuleHandleW(nullptr));
    made.show(SW_SHOWNORMAL);
    MainWindowWin32 old(GetModuleHandleW(nullptr));
    old.show(SW_SHOWNORMAL);
    makeTheOldWay(old.handle());
    EXPECT_EQ(controlStates(made.handle()), controlStates(old.handle()));

    RECT madeClient{};
    RECT oldClient{};
    GetClientRect(made.handle(), &madeClient);
    GetClientRect(old.handle(), &oldClient);
    EXPECT_TRUE(EqualRect(&madeClient, &oldClient));
}

// Tab reaches a group at its chosen button, which alone has a tab stop; every option is automatic.
TEST(StartState, OptionsAreAutomaticWithATabStopOnTheChosenOnly)
{
    MainWindowWin32 window(GetModuleHandleW(nullptr));
    window.show(SW_SHOWNORMAL);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ids::Backup);
    for (const ControlEntry& item : controlLayout()) {
        if (item.kind != ControlKind::OptionButton) continue;
        const HWND option = GetDlgItem(window.handle(), item.id);
        const LONG_PTR style = GetWindowLongPtrW(option, GWL_STYLE);
        const bool chosen = chosenAtStart(item.id);
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON) << item.caption;
        EXPECT_EQ((style & WS_TABSTOP) != 0, chosen) << item.caption;
        EXPECT_EQ(SendMessageW(option, BM_GETCHECK, 0, 0), chosen ? BST_CHECKED : BST_UNCHECKED) << item.caption;
    }
}

}  // namespace
