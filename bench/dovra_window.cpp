// Dovra's main window driven from another process.
#include "dovra_window.h"

#include "process_windows.h"
#include "stopwatch.h"
#include "win32_failure.h"

namespace {

constexpr DWORD selectTimeoutMs = 5000;

struct ControlSearch {
    int id;
    HWND found;
};

// Returning FALSE stops at the first control with the id. EnumChildWindows then returns FALSE as
// well, so `control` judges by `found` and not by that result.
BOOL CALLBACK findControl(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<ControlSearch*>(param);
    if (GetDlgCtrlID(child) != search->id) return TRUE;
    search->found = child;
    return FALSE;
}

}  // namespace

HWND DovraWindow::control(int id) const
{
    ControlSearch search{id, nullptr};
    EnumChildWindows(window_, findControl, reinterpret_cast<LPARAM>(&search));
    if (!search.found) throw Failure(ERROR_CONTROL_ID_NOT_FOUND, "Dovra has no control " + std::to_string(id));
    return search.found;
}

void DovraWindow::setText(int id, const std::string& text) const
{
    // SendMessageA returns after the control has taken the text, so a click that follows finds it
    // in place. The system carries WM_SETTEXT strings over to the other process.
    if (!SendMessageA(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())))
        throw win32Failure(GetLastError());
}

void DovraWindow::click(int id) const
{
    if (!PostMessageA(control(id), BM_CLICK, 0, 0)) throw win32Failure(GetLastError());
}

void DovraWindow::select(int id) const
{
    // The click is only posted, so the button may not have changed yet when this returns; the loop
    // asks until it has, for at most 5 seconds.
    click(id);
    Stopwatch waited;
    while (SendMessageA(control(id), BM_GETCHECK, 0, 0) != BST_CHECKED) {
        if (waited.milliseconds() > selectTimeoutMs) throw win32Failure(WAIT_TIMEOUT);
        Sleep(1);
    }
}

std::string DovraWindow::openMessageBox() const
{
    // `#32770` is the system's window class for dialogs, message boxes included.
    const HWND box = findProcessWindow(processId_, [](HWND window) {
        char className[16] = {};
        return GetClassNameA(window, className, sizeof className) && lstrcmpA(className, "#32770") == 0;
    });
    if (!box) return {};
    char text[1024] = {};
    // The box's text is the static control with id 0xFFFF.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    // An empty result means that no box is open, so a box without text needs words of its own.
    return text[0] ? text : "(a dialog without text)";
}
