#include "status_bar_win32.h"

#include "code_page.h"
#include "common_controls.h"
#include "messages.h"
#include "win32_failure.h"

// No tab stop, so that Tab passes it by, and a group of its own, so that no arrow key of the last
// group reaches it.
void StatusBarWin32::create(HWND window, HINSTANCE instance, int id, HFONT font)
{
    initCommonControls(ICC_BAR_CLASSES);
    window_ = window;
    bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, widen(text::statusReady).c_str(), WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 0, 0, 0,
                           window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!bar_) throw win32Failure(GetLastError());
    refit(font);
}

// The control takes its height from its font when it is next sized.
void StatusBarWin32::refit(HFONT font)
{
    SendMessageW(bar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    follow();
}

// The window is sized once before the bar exists, as it is made.
void StatusBarWin32::follow()
{
    if (bar_) SendMessageW(bar_, WM_SIZE, 0, 0);
}

int StatusBarWin32::height() const
{
    RECT r{};
    GetWindowRect(bar_, &r);
    return r.bottom - r.top;
}

void StatusBarWin32::show(const std::string& text)
{
    SendMessageW(bar_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

// A timer that cannot be set leaves the running time at what was last shown, until the end.
void StatusBarWin32::runClock(bool running)
{
    if (running)
        SetTimer(window_, clockTimer, 1000, nullptr);
    else
        KillTimer(window_, clockTimer);
}
