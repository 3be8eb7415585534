// The window is a plain one that the message loop gives the dialog manager's keys, as the main
// window is; its controls come from the table in log_window.cpp.
#include "log_window_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "code_page.h"
#include "common_controls.h"
#include "dpi.h"
#include "log_window.h"
#include "transfer_log.h"
#include "win32_failure.h"

namespace {

constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;

// The lines scroll both ways rather than wrap: a console's lines keep their columns. The list's
// window text, which it does not show, is its accessible name.
ControlClass controlClass(LogControlKind kind)
{
    switch (kind) {
    case LogControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case LogControlKind::Text:
        return {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_TABSTOP,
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

// What the list's frame draws of its scroll bars: whether each shows, and where.
struct ScrollBars {
    LONG shown;
    SCROLLINFO vertical;
    SCROLLINFO horizontal;

    bool operator==(const ScrollBars& other) const
    {
        const auto same = [](const SCROLLINFO& a, const SCROLLINFO& b) {
            return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
        };
        return shown == other.shown && same(vertical, other.vertical) && same(horizontal, other.horizontal);
    }
};

SCROLLINFO scrollInfo(HWND window, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!GetScrollInfo(window, bar, &info)) return SCROLLINFO{};
    return info;
}

ScrollBars scrollBarsOf(HWND window)
{
    return {GetWindowLongW(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), scrollInfo(window, SB_VERT),
            scrollInfo(window, SB_HORZ)};
}

// Each change to the list's count, scroll or column moves its scroll bars, which Wine draws there and
// then, a few milliseconds each; held, everything is drawn once, at the next paint. The list's own
// WM_SETREDRAW would not do: it keeps its scroll ranges as they were until drawing is on again, so
// that a line brought into view meanwhile is not. The window's own only leaves the drawing out. The
// frame, which holds the scroll bars, is drawn again only when they changed: Wine takes some 8 ms
// to draw it.
class HeldDrawing {
public:
    explicit HeldDrawing(HWND list) : list_(list), held_(IsWindowVisible(list) != FALSE), bars_(scrollBarsOf(list))
    {
        if (held_) DefWindowProcW(list_, WM_SETREDRAW, FALSE, 0);
    }
    ~HeldDrawing()
    {
        if (!held_) return;
        DefWindowProcW(list_, WM_SETREDRAW, TRUE, 0);
        const UINT frame = scrollBarsOf(list_) == bars_ ? 0 : RDW_FRAME;
        RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | frame);
    }
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    HWND list_;
    bool held_;
    ScrollBars bars_;
};

}  // namespace

void LogWindowWin32::appended(const LogChange& change, std::optional<std::size_t> openAt)
{
    forgetDropped(change.droppedLines);
    const SessionLog& log = log_.lines();
    EntryWidth entry{change.addedLines, {}};
    for (std::size_t line = log.lineCount() - change.addedLines; line < log.lineCount(); ++line) {
        std::wstring text = widen(std::string(log.line(line)));
        if (text.size() > entry.widest.size()) entry.widest.swap(text);
    }
    widths_.push_back(std::move(entry));
    if (openAt) {
        open(*openAt, &change);
        return;
    }
    if (!current_) return;
    const HeldDrawing held(lines());
    scrollTo(follow(change));
    fitColumn();
}

void LogWindowWin32::cleared()
{
    widths_.clear();
    if (!current_) return;
    const HeldDrawing held(lines());
    showLineCount();
    fitColumn();
}

void LogWindowWin32::open(std::size_t from)
{
    open(from, nullptr);
}

void LogWindowWin32::open(std::size_t from, const LogChange* change)
{
    if (!handle()) make();
    showFrom(from, change);
    focusOnActivation(lines());
    SetFocus(lines());
}

// A window that was closed takes the log's count as it is now; an open one follows the change, as
// it follows any append.
void LogWindowWin32::showFrom(std::size_t from, const LogChange* change)
{
    {
        const HeldDrawing held(lines());
        if (!current_) showLineCount();
        else if (change) follow(*change);
        if (!current_ || change) fitColumn();
        current_ = true;
        scrollTo(from);
        bringUp();
    }
    // Once the list shows again, so that the line a screen reader is told of is one it can see.
    const std::size_t count = log_.lines().lineCount();
    if (count > 0) focus(std::min(from, count - 1));
}

// While the list's drawing is held, so that it is drawn once, as it ends up. The foreground window
// comes to the top; one that the system keeps from the foreground is at least raised.
void LogWindowWin32::bringUp()
{
    if (IsIconic(handle())) ShowWindow(handle(), SW_RESTORE);
    if (!IsWindowVisible(handle())) ShowWindow(handle(), SW_SHOW);
    if (!SetForegroundWindow(handle())) SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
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
    if (!initCommonControls(ICC_LISTVIEW_CLASSES)) throw win32Failure(GetLastError());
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
        if (item.kind != LogControlKind::Text) continue;
        // Drawn off screen first, so that lines scrolling in do not flicker.
        SendMessageW(control, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        // The list can fail to make its column only for want of memory, and says no more.
        if (SendMessageW(control, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)) != 0)
            throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
    }
}

HWND LogWindowWin32::lines() const
{
    return GetDlgItem(handle(), logids::Text);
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
    if (lines()) fitColumn();
}

// The list's idea of how many lines there are, all drawn again; what it showed is gone.
void LogWindowWin32::showLineCount()
{
    SendMessageW(lines(), LVM_SETITEMCOUNT, log_.lines().lineCount(), LVSICF_NOSCROLL);
}

// The log drops whole entries, its oldest first, and never the one just appended.
void LogWindowWin32::forgetDropped(std::size_t lines)
{
    while (lines > 0 && !widths_.empty()) {
        lines -= std::min(lines, widths_.front().lines);
        widths_.pop_front();
    }
}

// As many entries as the bound holds, some thousands at most: each is one comparison.
const std::wstring& LogWindowWin32::widestLine() const
{
    static const std::wstring none;
    const auto widest = std::max_element(widths_.begin(), widths_.end(), [](const auto& a, const auto& b) {
        return a.widest.size() < b.widest.size();
    });
    return widest == widths_.end() ? none : widest->widest;
}

// The column as wide as the widest line, and at least as the list, so that a selection reaches
// across.
void LogWindowWin32::fitColumn()
{
    const HWND list = lines();
    RECT client{};
    GetClientRect(list, &client);
    const int textWidth = static_cast<int>(
        SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(widestLine().c_str())));
    const int width = std::max<int>(client.right, textWidth + scaledPixels(12, dpi_));
    if (SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) != width) SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, width);
}

// The list takes the new count, and the line to scroll to for its view to follow: one that showed
// the newest line goes on showing it, and one the user scrolled up stays at the lines it showed, its
// selection and focus with them, though older lines went.
std::size_t LogWindowWin32::follow(const LogChange& change)
{
    const HWND list = lines();
    const auto shown = static_cast<std::size_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const auto top = static_cast<std::size_t>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const auto page = static_cast<std::size_t>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    const bool atNewest = top + page >= shown;
    const auto moved = [&](std::size_t line) { return line > change.droppedLines ? line - change.droppedLines : 0; };
    if (change.droppedLines == 0) {
        SendMessageW(list, LVM_SETITEMCOUNT, log_.lines().lineCount(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    } else {
        const std::vector<std::size_t> selected = selectedLines();
        const LRESULT focused = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
        showLineCount();
        select(static_cast<std::size_t>(-1), false);
        for (const std::size_t line : selected)
            if (line >= change.droppedLines) select(line - change.droppedLines, true);
        if (focused >= 0) focus(moved(static_cast<std::size_t>(focused)));
    }
    // The list may move its top when its count changes.
    return atNewest ? log_.lines().lineCount() : moved(top);
}

// The line at the list's top as far as the list lets it scroll; at the line count, the newest line
// at its bottom. Seen from the end, the line is brought in from below, which puts it at the top.
void LogWindowWin32::scrollTo(std::size_t line)
{
    const HWND list = lines();
    const std::size_t count = log_.lines().lineCount();
    if (count == 0) return;
    SendMessageW(list, LVM_ENSUREVISIBLE, count - 1, FALSE);
    if (line < count) SendMessageW(list, LVM_ENSUREVISIBLE, line, FALSE);
}

std::vector<std::size_t> LogWindowWin32::selectedLines() const
{
    std::vector<std::size_t> selected;
    for (LRESULT line = -1;
         (line = SendMessageW(lines(), LVM_GETNEXTITEM, static_cast<WPARAM>(line), LVNI_SELECTED)) >= 0;)
        selected.push_back(static_cast<std::size_t>(line));
    return selected;
}

// -1 for every line.
void LogWindowWin32::select(std::size_t line, bool selected)
{
    setLineState(line, LVIS_SELECTED, selected ? LVIS_SELECTED : 0);
}

// The line a screen reader reads, and where the keyboard's moves start.
void LogWindowWin32::focus(std::size_t line)
{
    setLineState(line, LVIS_FOCUSED, LVIS_FOCUSED);
}

void LogWindowWin32::setLineState(std::size_t line, UINT mask, UINT state)
{
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(lines(), LVM_SETITEMSTATE, line, reinterpret_cast<LPARAM>(&item));
}

LRESULT LogWindowWin32::onNotify(const NMHDR& header, LPARAM lParam)
{
    if (header.idFrom != logids::Text) return 0;
    if (header.code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
        const SessionLog& log = log_.lines();
        if ((item.mask & LVIF_TEXT) && item.cchTextMax > 0 && static_cast<std::size_t>(item.iItem) < log.lineCount())
            lstrcpynW(item.pszText, widen(std::string(log.line(static_cast<std::size_t>(item.iItem)))).c_str(),
                      item.cchTextMax);
    }
    if (header.code == LVN_KEYDOWN) onKey(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
    return 0;
}

// The list's own keys, as other lists of lines have them.
void LogWindowWin32::onKey(WORD key)
{
    if (GetKeyState(VK_CONTROL) >= 0) return;
    if (key == 'A') select(static_cast<std::size_t>(-1), true);
    if (key == 'C') commands_.run([&] { copySelected(); });
}

void LogWindowWin32::onCommand(int id)
{
    LogCommands& buttons = *this;
    for (const LogControlEntry& control : logWindowLayout())
        if (control.id == id && control.click) commands_.runAlone([&] { (buttons.*control.click)(); });
}

void LogWindowWin32::close()
{
    hide();
}

void LogWindowWin32::copy()
{
    putOnClipboard(handle(), widen(std::string(log_.text())));
}

void LogWindowWin32::copySelected()
{
    const std::vector<std::size_t> selected = selectedLines();
    if (!selected.empty()) putOnClipboard(handle(), widen(log_.lines().lines(selected)));
}

void LogWindowWin32::saveAs()
{
    saveLogAs(std::string(log_.text()), saving_, msgBox_);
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

void LogWindowWin32::onDpiChanged(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    makeFonts();
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

LRESULT LogWindowWin32::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) onCommand(LOWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
    case WM_ACTIVATE:
        keepFocus(LOWORD(wParam) != WA_INACTIVE);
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
    // The close box and Alt+F4; Escape comes as a click on Close.
    case WM_CLOSE:
        hide();
        return 0;
    default:
        break;
    }
    return DialogWindow::handleMessage(message, wParam, lParam);
}
