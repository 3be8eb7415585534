#include "status_bar_win32.h"

#include <algorithm>
#include <climits>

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
    if (!bar_) return;
    SendMessageW(bar_, WM_SIZE, 0, 0);
    placeProgress();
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

namespace {

int rangeValue(std::uint64_t value)
{
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
}

// The marquee style is switched on the control itself, which then moves by its own timer.
void setMoving(HWND progress, bool moving)
{
    const LONG_PTR style = GetWindowLongPtrW(progress, GWL_STYLE);
    const LONG_PTR wanted = moving ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE);
    if (wanted != style) SetWindowLongPtrW(progress, GWL_STYLE, wanted);
    SendMessageW(progress, PBM_SETMARQUEE, moving, 0);
}

}  // namespace

// The control is made at the first transfer, so that a start pays nothing for it, and then only
// hidden and shown. One that cannot be made leaves the text to say how far it has got.
void StatusBarWin32::showProgress(const BarProgress& progress)
{
    progressShown_ = progress.kind != BarProgress::Kind::Hidden;
    if (progressShown_ && !progress_ && initCommonControls(ICC_PROGRESS_CLASS))
        progress_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD, 0, 0, 0, 0, bar_, nullptr,
                                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(bar_, GWLP_HINSTANCE)), nullptr);
    if (progress_ && !progressShown_) setMoving(progress_, false);
    if (progress_ && progressShown_) {
        setMoving(progress_, progress.kind == BarProgress::Kind::Moving);
        if (progress.kind == BarProgress::Kind::Filled) {
            SendMessageW(progress_, PBM_SETRANGE32, 0, rangeValue(progress.total));
            SendMessageW(progress_, PBM_SETPOS, rangeValue(progress.done), 0);
        }
    }
    placeProgress();
}

// The bar takes a quarter of the width, inside its part's borders, which the control scales with
// the DPI; without it the text has the whole width.
void StatusBarWin32::placeProgress()
{
    const bool shown = progress_ && progressShown_;
    RECT client{};
    GetClientRect(bar_, &client);
    const int parts[] = {client.right - client.right / 4, -1};
    SendMessageW(bar_, SB_SETPARTS, shown ? 2 : 1, reinterpret_cast<LPARAM>(shown ? parts : parts + 1));
    if (!progress_) return;
    if (!shown) {
        ShowWindow(progress_, SW_HIDE);
        return;
    }
    RECT part{};
    SendMessageW(bar_, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
    int borders[3] = {};
    SendMessageW(bar_, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    InflateRect(&part, -std::max(borders[0], 1), -std::max(borders[1], 1));
    SetWindowPos(progress_, nullptr, part.left, part.top, part.right - part.left, part.bottom - part.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// A timer that cannot be set leaves the running time at what was last shown, until the end.
void StatusBarWin32::runClock(bool running)
{
    if (running)
        SetTimer(window_, clockTimer, 1000, nullptr);
    else
        KillTimer(window_, clockTimer);
}
