#include "status_bar_win32.h"

#include <algorithm>
#include <climits>

#include "code_page.h"
#include "common_controls.h"
#include "messages.h"
#include "win32_failure.h"

namespace {

constexpr const wchar_t* barProperty = L"Dovra.StatusBar";

// The gap the control leaves between a part's edge and its text, in pixels.
constexpr int textGap = 3;

// Where the part's text can go: inside its edges, and clear of the size grip at the bar's end.
int textRoom(HWND bar)
{
    RECT part{};
    RECT client{};
    if (!SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part)) || !GetClientRect(bar, &client)) return 0;
    const int edge = GetSystemMetrics(SM_CXEDGE);
    const LONG right = part.right >= client.right - edge ? client.right - GetSystemMetrics(SM_CXVSCROLL)
                                                         : part.right - edge;
    return std::max(0, static_cast<int>(right - part.left) - edge - textGap);
}

// How many of the characters fit in `room` pixels, in the bar's font; never half of a surrogate
// pair.
std::size_t fittingLength(HDC dc, const std::wstring& text, int room)
{
    int fit = 0;
    SIZE extent{};
    if (!GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), room, &fit, nullptr, &extent))
        return text.size();
    auto length = static_cast<std::size_t>(std::max(fit, 0));
    if (length > 0 && length < text.size() && IS_HIGH_SURROGATE(text[length - 1])) --length;
    return length;
}

int widthOf(HDC dc, const std::wstring& text)
{
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

// The text as the part can draw it: whole when it fits, else as much as fits before the ellipsis,
// without the blanks it was cut after.
std::wstring fitted(HWND bar, const std::wstring& whole)
{
    const HDC dc = GetDC(bar);
    if (!dc) return whole;
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
    const int room = textRoom(bar);
    std::wstring shown = whole;
    if (widthOf(dc, whole) > room) {
        const std::wstring cut = widen(text::statusCut);
        shown.resize(fittingLength(dc, whole, room - widthOf(dc, cut)));
        while (!shown.empty() && shown.back() == L' ') shown.pop_back();
        shown += cut;
    }
    SelectObject(dc, previous);
    ReleaseDC(bar, dc);
    return shown;
}

void unwrap(HWND bar, WNDPROC control)
{
    SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control));
    RemovePropW(bar, barProperty);
}

}  // namespace

// The window goes after its members, its bar with it.
StatusBarWin32::~StatusBarWin32()
{
    if (bar_ && IsWindow(bar_) && GetPropW(bar_, barProperty) == this) unwrap(bar_, control_);
}

// No tab stop, so that Tab passes it by, and a group of its own, so that no arrow key of the last
// group reaches it.
void StatusBarWin32::create(HWND window, HINSTANCE instance, int id, HFONT font)
{
    initCommonControls(ICC_BAR_CLASSES);
    window_ = window;
    whole_ = widen(text::statusReady);
    bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, whole_.c_str(), WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 0, 0, 0, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!bar_) throw win32Failure(GetLastError());
    if (!SetPropW(bar_, barProperty, this)) throw win32Failure(GetLastError());
    control_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(barProc)));
    refit(font);
}

// The control's window text is the whole status; the part draws what fits of it.
LRESULT CALLBACK StatusBarWin32::barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* self = static_cast<const StatusBarWin32*>(GetPropW(bar, barProperty));
    switch (message) {
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(self->whole_.size());
    case WM_GETTEXT: {
        if (wParam == 0) return 0;
        const std::size_t length = std::min<std::size_t>(self->whole_.size(), wParam - 1);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::copy_n(self->whole_.c_str(), length, buffer);
        buffer[length] = L'\0';
        return static_cast<LRESULT>(length);
    }
    case WM_NCDESTROY: {
        const WNDPROC control = self->control_;
        unwrap(bar, control);
        return CallWindowProcW(control, bar, message, wParam, lParam);
    }
    default: break;
    }
    return CallWindowProcW(self->control_, bar, message, wParam, lParam);
}

// The control takes its height from its font when it is next sized.
void StatusBarWin32::refit(HFONT font)
{
    SendMessageW(bar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    follow();
}

// The window is sized once before the bar exists, as it is made. Moved with the window's bottom
// edge, the bar keeps the pixels it had as valid and redraws only what its new width changed, while
// the window, which does not clip its children, paints its background over them: after a maximize
// or a restore its text was gone. Drawn whole at each move, it shows it.
void StatusBarWin32::follow()
{
    if (!bar_) return;
    SendMessageW(bar_, WM_SIZE, 0, 0);
    placeProgress();
    fitText();
    InvalidateRect(bar_, nullptr, TRUE);
}

int StatusBarWin32::height() const
{
    RECT r{};
    GetWindowRect(bar_, &r);
    return r.bottom - r.top;
}

void StatusBarWin32::show(const std::string& text)
{
    whole_ = widen(text);
    fitText();
}

void StatusBarWin32::fitText()
{
    SendMessageW(bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(fitted(bar_, whole_).c_str()));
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
    fitText();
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
