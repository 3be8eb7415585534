// The window is a plain one that the message loop gives the dialog manager's keys, as the main
// window is; its controls come from the table in log_window.cpp.
#include "log_window_win32.h"

#include <cstring>
#include <cwchar>

#include "code_page.h"
#include "dpi.h"
#include "log_window.h"
#include "transfer_log.h"
#include "win32_failure.h"

namespace {

constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;

// The text scrolls both ways rather than wrap: a console's lines keep their columns.
ControlClass controlClass(LogControlKind kind)
{
    switch (kind) {
    case LogControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case LogControlKind::Text:
        return {L"EDIT",
                ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                WS_EX_CLIENTEDGE};
    case LogControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    }
    return {};
}

HFONT createFont(const LOGFONTW& description)
{
    const HFONT font = CreateFontIndirectW(&description);
    if (!font) throw win32Failure(GetLastError());
    return font;
}

// The message font's size in a fixed-pitch face, so that pilot-xfer's columns line up.
LOGFONTW fixedPitchFont(UINT dpi)
{
    LOGFONTW description = dpi::messageFont(dpi);
    description.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    description.lfOutPrecision = OUT_TT_PRECIS;
    std::wcsncpy(description.lfFaceName, L"Courier New", LF_FACESIZE - 1);
    return description;
}

RECT clientRectAt(UINT dpi, int width, int height)
{
    return {0, 0, scaledPixels(width, dpi), scaledPixels(height, dpi)};
}

SIZE outerSize(UINT dpi, int width, int height)
{
    const RECT outer = dpi::windowRectForClient(clientRectAt(dpi, width, height), windowStyle, windowExStyle, false,
                                                dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// The clipboard holds its own copy; until SetClipboardData takes it, the memory is ours to free.
void putOnClipboard(HWND window, const std::wstring& text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) throw win32Failure(GetLastError());
    void* const target = GlobalLock(memory);
    if (!target) {
        const DWORD error = GetLastError();
        GlobalFree(memory);
        throw win32Failure(error);
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(window)) {
        const DWORD error = GetLastError();
        GlobalFree(memory);
        throw win32Failure(error);
    }
    const bool put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
    const DWORD error = GetLastError();
    CloseClipboard();
    if (put) return;
    GlobalFree(memory);
    throw win32Failure(error);
}

struct ButtonRoute {
    int id;
    void (LogWindowWin32::*click)();
};

}  // namespace

void LogWindowWin32::appended(std::string_view dropped, std::string_view entry)
{
    if (!current_) return;
    if (!dropped.empty()) replace(0, static_cast<LRESULT>(widen(std::string(dropped)).size()), L"");
    const LRESULT end = GetWindowTextLengthW(GetDlgItem(handle(), logids::Text));
    replace(end, end, widen(std::string(entry)));
    scrollToEnd();
}

void LogWindowWin32::cleared()
{
    if (current_) show("");
}

void LogWindowWin32::open(const std::string& text, std::size_t from)
{
    if (!handle()) make();
    if (!current_) show(text);
    current_ = true;
    scrollTo(from, text);
    if (IsIconic(handle())) ShowWindow(handle(), SW_RESTORE);
    ShowWindow(handle(), SW_SHOW);
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle());
    lastFocus_ = GetDlgItem(handle(), logids::Text);
    SetFocus(lastFocus_);
}

void LogWindowWin32::make()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring className = widen(logids::windowClass);
    registerWindowClass(instance, className);
    create(windowExStyle, className.c_str(), widen(logWindowTitle()).c_str(), windowStyle, owner_, nullptr, instance);
    msgBox_.owner(handle());
    saving_.owner(handle());
    dpi_ = dpi::forWindow(handle());
    makeFonts();
    createControls(instance);
    const SIZE size = outerSize(dpi_, logClientWidth, logClientHeight);
    SetWindowPos(handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

void LogWindowWin32::createControls(HINSTANCE instance)
{
    for (const LogControlEntry& item : logWindowLayout()) {
        const ControlClass kind = controlClass(item.kind);
        const HWND control = CreateWindowExW(kind.exStyle, kind.name, widen(item.caption).c_str(),
                                             WS_CHILD | WS_VISIBLE | kind.style, 0, 0, 0, 0, handle(),
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) throw win32Failure(GetLastError());
        // The log may grow past the text's default limit of 30,000 characters.
        if (item.kind == LogControlKind::Text) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    }
}

void LogWindowWin32::makeFonts()
{
    Font font(createFont(dpi::messageFont(dpi_)));
    Font textFont(createFont(fixedPitchFont(dpi_)));
    font_.swap(font);
    textFont_.swap(textFont);
}

// Every control in its place and font for the client area's size and the DPI.
void LogWindowWin32::layOut()
{
    RECT client{};
    GetClientRect(handle(), &client);
    for (const LogControlEntry& item : logWindowLayout()) {
        const HWND control = GetDlgItem(handle(), item.id);
        if (!control) continue;
        const HFONT font = item.kind == LogControlKind::Text ? textFont_.get() : font_.get();
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const PixelBox box = logControlBox(item, client.right, client.bottom, dpi_);
        MoveWindow(control, box.left, box.top, box.width, box.height, TRUE);
    }
}

void LogWindowWin32::show(const std::string& text)
{
    if (!SetWindowTextW(GetDlgItem(handle(), logids::Text), widen(text).c_str())) throw win32Failure(GetLastError());
    scrollToEnd();
}

// The characters from first to last give way to the text.
void LogWindowWin32::replace(LRESULT first, LRESULT last, const std::wstring& text)
{
    const HWND edit = GetDlgItem(handle(), logids::Text);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(first), last);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void LogWindowWin32::scrollToEnd()
{
    const HWND edit = GetDlgItem(handle(), logids::Text);
    const LRESULT end = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// The caret at the byte's place, and its line at the top as far as the text lets it scroll; at the
// end, the last line at the bottom.
void LogWindowWin32::scrollTo(std::size_t from, const std::string& text)
{
    if (from >= text.size()) return scrollToEnd();
    const HWND edit = GetDlgItem(handle(), logids::Text);
    const auto at = static_cast<WPARAM>(widen(text.substr(0, from)).size());
    SendMessageW(edit, EM_SETSEL, at, at);
    const LRESULT line = SendMessageW(edit, EM_LINEFROMCHAR, at, 0);
    const LRESULT first = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(edit, EM_LINESCROLL, 0, line - first);
}

void LogWindowWin32::onCommand(int id)
{
    static constexpr ButtonRoute routes[] = {
        {logids::Copy, &LogWindowWin32::copy},
        {logids::SaveAs, &LogWindowWin32::saveAs},
        {logids::Clear, &LogWindowWin32::clear},
        {logids::Close, &LogWindowWin32::hide},
    };
    for (const ButtonRoute& route : routes)
        if (route.id == id) commands_.runAlone([&] { (this->*route.click)(); });
}

void LogWindowWin32::copy()
{
    putOnClipboard(handle(), widen(log_.text()));
}

void LogWindowWin32::saveAs()
{
    saveLogAs(log_.text(), saving_, msgBox_);
}

void LogWindowWin32::clear()
{
    log_.clear();
}

// Hidden, so that it opens again as it was; the main window gets the focus back.
void LogWindowWin32::hide()
{
    current_ = false;
    ShowWindow(handle(), SW_HIDE);
    if (owner_) SetForegroundWindow(owner_);
}

// As a dialog does: the control that had the focus gets it back when the window is activated.
void LogWindowWin32::onActivate(bool active)
{
    const HWND focus = GetFocus();
    if (!active && focus && IsChild(handle(), focus)) lastFocus_ = focus;
    if (active && lastFocus_) SetFocus(lastFocus_);
}

void LogWindowWin32::onDpiChanged(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    makeFonts();
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

// A multi-line text asks its parent for the next control on Tab, as it would a dialog.
void LogWindowWin32::nextControl(WPARAM wParam, LPARAM lParam)
{
    const HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(handle(), GetFocus(), wParam != 0);
    if (next) SetFocus(next);
}

LRESULT LogWindowWin32::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        dpi::enableNonClientScaling(handle());
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) onCommand(LOWORD(wParam));
        return 0;
    case WM_NEXTDLGCTL:
        nextControl(wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        onActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_GETMINMAXINFO: {
        const SIZE least = outerSize(dpi_, logMinClientWidth, logMinClientHeight);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
        commands_.run([&] { onDpiChanged(HIWORD(wParam), suggested); });
        return 0;
    }
    // The close box, Alt+F4, and Escape in the text, which posts a close to its parent.
    case WM_CLOSE:
        hide();
        return 0;
    default:
        break;
    }
    return WindowBase::handleMessage(message, wParam, lParam);
}
