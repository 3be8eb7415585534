// The second floor Dovra is measured against: the bare window with what Dovra's look costs and
// nothing of Dovra's own code. It carries Dovra's manifest (common controls 6, themed), a menu bar
// like Dovra's, and a child control for each of Dovra's, of the same class and style, in the
// message font, in groups like Dovra's with an option chosen in each, and a status bar like
// Dovra's along its bottom edge.
#include <windows.h>

#include <commctrl.h>

#include <iterator>

#include "floor_window.h"

namespace {

// Dovra's controls, grouped by kind: as many of each, about where Dovra puts them at 96 DPI.
struct ControlRun {
    const char* className;
    DWORD style;
    DWORD exStyle;
    const char* caption;
    int count;
    int left;
    int top;
    int width;
    int height;
    int step;  // downwards from one control of the run to the next
    // The run's first control starts a group, for the arrow keys; in a group of option buttons, as
    // in any form, one is chosen.
    bool group;
    bool hidden = false;  // like the label that names Dovra's drop-down box to screen readers
};

constexpr ControlRun controls[] = {
    {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, "Transfer", 10, 8, 8, 113, 25, 32, true},
    {"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, "Label", 3, 224, 48, 193, 17, 64, false},
    {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, "", 3, 200, 64, 241, 25, 64, false},
    {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, "...", 3, 444, 64, 20, 25, 64, false},
    {"BUTTON", BS_3STATE | WS_TABSTOP, 0, "Check", 2, 8, 328, 121, 17, 24, false},
    {"BUTTON", BS_GROUPBOX, 0, "Frame", 1, 192, 224, 113, 154, 0, false},
    {"BUTTON", BS_GROUPBOX, 0, "Frame", 1, 328, 224, 121, 154, 0, false},
    {"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0, "COM", 5, 216, 240, 57, 17, 24, true},
    {"STATIC", SS_LEFT | SS_NOPREFIX, 0, "Name", 1, 216, 352, 81, 20, 0, true, true},
    {"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0, "", 1, 216, 352, 81, 180, 0, false},
    {"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0, "Speed", 6, 352, 240, 65, 17, 16, true},
};

bool isOptionButton(const ControlRun& run)
{
    return (run.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

HFONT messageFont()
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

bool createControls(HWND window, HINSTANCE instance, HFONT font)
{
    HWND chosen[std::size(controls)] = {};
    for (std::size_t r = 0, id = 100; r < std::size(controls); ++r) {
        const ControlRun& run = controls[r];
        for (int i = 0; i < run.count; ++i) {
            const DWORD shown = run.hidden ? 0 : WS_VISIBLE;
            const DWORD style = WS_CHILD | shown | run.style | (run.group && i == 0 ? WS_GROUP : 0);
            const HWND control = CreateWindowExA(
                run.exStyle, run.className, run.caption, style, run.left, run.top + i * run.step, run.width,
                run.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
            if (!control) return false;
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            if (run.group && i == 0 && isOptionButton(run)) chosen[r] = control;
        }
    }
    // Chosen once the whole group exists, which is when a choice can clear the others.
    for (const HWND option : chosen)
        if (option) SendMessageA(option, BM_SETCHECK, BST_CHECKED, 0);
    return true;
}

// As Dovra makes its own: the classes registered, one part in the message font, the client area
// grown by its height.
bool createStatusBar(HWND window, HINSTANCE instance, HFONT font)
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    const HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "Ready.", WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 0, 0, 0,
                                     window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(99)), instance, nullptr);
    if (!bar) return false;
    SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(bar, WM_SIZE, 0, 0);
    RECT outer{};
    RECT barRect{};
    GetWindowRect(window, &outer);
    GetWindowRect(bar, &barRect);
    return SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top + barRect.bottom - barRect.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

// Dovra's menu bar: a menu of five items and one of one. Like Dovra's, it is given to the window as
// it is made: set afterwards, it would cost the frame a second layout that Dovra never pays.
HMENU createMenuBar()
{
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    const HMENU help = CreatePopupMenu();
    if (!bar || !file || !help) return nullptr;
    for (UINT id = 1; id <= 5; ++id) AppendMenuA(file, MF_STRING, id, "Item");
    AppendMenuA(help, MF_STRING, 6, "Item");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "Help");
    return bar;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    const HFONT font = messageFont();
    const HMENU menu = createMenuBar();
    if (!font || !menu) return 1;
    const int status = runFloorWindow(instance, "DovraThemedWindow", "Themed window", menu, showCommand,
                                      [&](HWND window) {
                                          return createControls(window, instance, font) &&
                                                 createStatusBar(window, instance, font);
                                      });
    DeleteObject(font);
    return status;
}
