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
#include "list_view.h"
#include "log_window.h"
#include "transfer_log.h"
#include "win32_failure.h"

namespace {

// By LogControlKind. The lines scroll both ways rather than wrap: a console's lines keep their
// columns. The list's window text, which it does not show, is its accessible name.
constexpr ControlClass controlClasses[] = {textLineClass, virtualListClass(LVS_NOCOLUMNHEADER), pushButtonClass};

// The message font's size in a fixed-pitch face, so that pilot-xfer's columns line up.
LOGFONTW fixedPitchFont(UINT dpi)
{
    LOGFONTW description = dpi::messageFont(dpi);
    description.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    description.lfOutPrecision = OUT_TT_PRECIS;
    std::wcsncpy(description.lfFaceName, L"Courier New", LF_FACESIZE - 1);
    return description;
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
    if (count == 0) return;
    focus(std::min(from, count - 1));
    anchor(std::min(from, count - 1));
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
    makeWindow(logids::windowClass, logWindowTitle(), owner_);
    msgBox_.owner(handle());
    saving_.owner(handle());
    makeFonts();
    if (!initCommonControls(ICC_LISTVIEW_CLASSES)) throw win32Failure(GetLastError());
    createControls();
    sizeClientArea(logClientWidth, logClientHeight);
}

void LogWindowWin32::createControls()
{
    for (const LogControlEntry& item : logWindowLayout()) {
        const HWND control = makeControl(controlClasses[static_cast<std::size_t>(item.kind)], item.caption, item.id);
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
        placeControl(control, font, logControlBox(item, client.right, client.bottom, dpi_));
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
        const LRESULT mark = SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0);
        showLineCount();
        select(static_cast<std::size_t>(-1), false);
        for (const std::size_t line : selected)
            if (line >= change.droppedLines) select(line - change.droppedLines, true);
        if (focused >= 0) focus(moved(static_cast<std::size_t>(focused)));
        if (mark >= 0) anchor(moved(static_cast<std::size_t>(mark)));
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

// The list draws each line again as it picks it, which took Wine seconds for a log at its bound;
// with its own drawing held, it draws once. Neither its count nor its scroll changes meanwhile.
void LogWindowWin32::selectAll()
{
    const HWND list = lines();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    select(static_cast<std::size_t>(-1), true);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, FALSE);
}

std::vector<std::size_t> LogWindowWin32::selectedLines() const
{
    return selectedItems(lines());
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

// Where Shift with an arrow key or a click reaches from. The list leaves it where the user last
// picked a line, however far the focus has gone since.
void LogWindowWin32::anchor(std::size_t line)
{
    SendMessageW(lines(), LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(line));
}

void LogWindowWin32::setLineState(std::size_t line, UINT mask, UINT state)
{
    setItemState(lines(), line, mask, state);
}

LRESULT LogWindowWin32::onNotify(const NMHDR& header, LPARAM lParam)
{
    // Only the list's own: another program can send this with any id.
    if (header.hwndFrom != lines() || header.idFrom != logids::Text) return 0;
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
    if (key == 'A') selectAll();
    if (key == 'C') commands_.runAlone([&] { copySelected(); });
}

void LogWindowWin32::onClick(int id)
{
    LogCommands& buttons = *this;
    for (const LogControlEntry& control : logWindowLayout())
        if (control.id == id && control.click) commands_.runAlone([&] { (buttons.*control.click)(); });
}

void LogWindowWin32::close()
{
    hide();
}

// Nothing to copy leaves what the user copied elsewhere on the clipboard, as with no line picked.
void LogWindowWin32::copy()
{
    if (!log_.text().empty()) putOnClipboard(handle(), widen(std::string(log_.text())));
}

// Every line picked, as Ctrl+A picks them, is read from the log in one pass rather than asked of the
// list one line at a time, which took Wine over a second for a log at its bound.
void LogWindowWin32::copySelected()
{
    const SessionLog& log = log_.lines();
    const auto picked = static_cast<std::size_t>(SendMessageW(lines(), LVM_GETSELECTEDCOUNT, 0, 0));
    if (picked == 0) return;
    putOnClipboard(handle(), widen(picked == log.lineCount() ? log.allLines() : log.lines(selectedLines())));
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
    moveToSuggested(suggested);
    layOut();
}
