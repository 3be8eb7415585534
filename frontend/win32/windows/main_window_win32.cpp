#include "main_window_win32.h"

#include <algorithm>
#include <utility>

#include "accessible_name.h"
#include "code_page.h"
#include "common_controls.h"
#include "dpi.h"
#include "forged_messages.h"
#include "dropped_files.h"
#include "drops.h"
#include "field_rules.h"
#include "messages.h"
#include "path_completion.h"
#include "resources.h"
#include "transfers.h"
#include "win32_failure.h"
#include "window_edges.h"

namespace {

constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
// What DragAcceptFiles would set, without loading shell32 at start.
constexpr DWORD windowExStyle = WS_EX_ACCEPTFILES;

// Posted to itself once the window shows; WM_APP and up are the program's own.
constexpr UINT startMessage = WM_APP + 0x19;
// Posted to itself when Other's list closes or has a line picked while it holds the line that says
// no other port was found: the box has then done all it does, in whatever order it does it.
constexpr UINT otherListSettled = WM_APP + 0x1A;

ControlClass controlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CommandButton: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::TextBox: return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    // Not the automatic kind: that one would cycle through the greyed state a profile may set.
    case ControlKind::CheckBox: return {L"BUTTON", BS_3STATE | WS_TABSTOP, 0};
    case ControlKind::Frame: return {L"BUTTON", BS_GROUPBOX, 0};
    // Tab reaches a group at its chosen button, the one with a tab stop.
    case ControlKind::OptionButton: return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case ControlKind::NameLabel: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::DropDownBox: return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    }
    return {};
}

// A drop-down box is made as tall as it is with its list open; it gives itself the height of its
// text box.
int droppedHeight(ControlKind kind, int height)
{
    constexpr int listedPorts = 8;
    return kind == ControlKind::DropDownBox ? height * (listedPorts + 1) : height;
}

HMENU createMenuBar()
{
    const HMENU bar = CreateMenu();
    if (!bar) throw win32Failure(GetLastError());
    for (const MenuEntry& menu : menuBar()) {
        const HMENU popup = CreatePopupMenu();
        if (!popup || !AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), widen(menu.caption).c_str()))
            throw win32Failure(GetLastError());
        for (const MenuItemEntry& item : menu.items)
            if (!AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(item.id), widen(item.caption).c_str()))
                throw win32Failure(GetLastError());
    }
    return bar;
}

// Room a caption loses to what the control draws beside it, in pixels at 96 DPI: the box or circle
// and its gap, or a frame's indent before its caption and as much after it, so that the frame's
// line shows on both sides and the caption never runs into its right edge.
int captionMargin(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return 0;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: return 18;
    case ControlKind::Frame: return 16;
    case ControlKind::CommandButton: return 8;
    case ControlKind::TextBox:
    case ControlKind::NameLabel:
    case ControlKind::DropDownBox: break;
    }
    return 0;
}

// A font that cannot be made cannot be measured either: the caller's size then stands.
bool captionsFit(HDC dc, const LOGFONTW& description, UINT dpi)
{
    const HFONT font = CreateFontIndirectW(&description);
    if (!font) return true;
    const HGDIOBJ previous = SelectObject(dc, font);
    bool fit = true;
    for (const ControlEntry& item : controlLayout()) {
        if (!showsCaption(item.kind)) continue;
        SIZE extent{};
        const std::wstring caption = widen(item.caption);
        const int room = dpi::fromTwips(item.rect.width, dpi) - MulDiv(captionMargin(item.kind), static_cast<int>(dpi), 96);
        if (GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent) && extent.cx > room)
            fit = false;
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    return fit;
}

// The layout was drawn for a narrower font than today's message fonts. Rather than cut captions
// off or move anything, the message font shrinks (never grows) until every caption fits, down to
// a floor that stays readable.
HFONT createCaptionFont(HWND window, UINT dpi)
{
    LOGFONTW description = dpi::messageFont(dpi);
    if (const HDC dc = GetDC(window)) {
        const LONG sign = description.lfHeight < 0 ? -1 : 1;
        const LONG floor = MulDiv(10, static_cast<int>(dpi), 96);
        while (description.lfHeight * sign > floor && !captionsFit(dc, description, dpi))
            description.lfHeight -= sign;
        ReleaseDC(window, dc);
    }
    const HFONT font = CreateFontIndirectW(&description);
    if (!font) throw win32Failure(GetLastError());
    return font;
}

// A control's rectangle in twips, scaled to the window's DPI; containers' offsets are added in
// twips first.
PixelBox pixelBox(const ControlEntry& item, UINT dpi)
{
    const TwipsRect rect = windowRect(item);
    return {dpi::fromTwips(rect.left, dpi), dpi::fromTwips(rect.top, dpi), dpi::fromTwips(rect.width, dpi),
            droppedHeight(item.kind, dpi::fromTwips(rect.height, dpi))};
}

SIZE clientSize(UINT dpi)
{
    return {dpi::fromTwips(clientWidthTwips, dpi), dpi::fromTwips(clientHeightTwips, dpi)};
}

// The window's size for its client area at the DPI, with the menu bar on one line.
SIZE outerSize(UINT dpi)
{
    const SIZE client = clientSize(dpi);
    const RECT outer = dpi::windowRectForClient({0, 0, client.cx, client.cy}, windowStyle, windowExStyle, true, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// The chosen option is made a plain radio button and checked, since checking an automatic one walks
// its whole group; then it becomes automatic like the others.
DWORD startStyle(const ControlClass& kind, bool chosen)
{
    return chosen ? BS_RADIOBUTTON | WS_TABSTOP : kind.style;
}

void choose(HWND option)
{
    SendMessageW(option, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(option, BM_SETSTYLE, BS_AUTORADIOBUTTON, FALSE);
}

// Emptying the list at once would empty the box's text too; item by item it stays.
void fillList(HWND box, const std::vector<std::string>& items)
{
    while (SendMessageW(box, CB_GETCOUNT, 0, 0) > 0) SendMessageW(box, CB_DELETESTRING, 0, 0);
    for (const std::string& item : items)
        if (SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str())) < 0)
            throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
}

// The list as wide as the line, so that it shows whole below a box made for a port's name.
void showWhole(HWND box, const std::wstring& line)
{
    const HDC dc = GetDC(box);
    if (!dc) return;
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    SendMessageW(box, CB_SETDROPPEDWIDTH, extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 8, 0);
}

}  // namespace

MainWindowWin32::MainWindowWin32(HINSTANCE instance)
{
    // Loaded before the first window, as its import had it: loaded on the way to the first control of
    // a class it provides, it cost Wine some 5 ms more of each start. One that fails shows when the
    // status bar cannot be made.
    initCommonControls(ICC_BAR_CLASSES);
    const std::wstring className = widen(ids::mainWindowClass);
    registerWindowClass(instance, className, DOVRA_ICON);
    const HMENU menu = createMenuBar();
    // The menu belongs to the window once it exists, and goes with it. Made at the size its client
    // area needs, it is not sized again unless it lands at another DPI or the guess was off.
    try {
        create(windowExStyle, className.c_str(), widen(text::applicationTitle).c_str(), windowStyle, nullptr, menu,
               instance, outerSize(dpi::forNewWindow()));
    } catch (...) {
        DestroyMenu(menu);
        throw;
    }
    fields_.window(handle());
    msgBox_.owner(handle());
    shell_.giveFocusBackTo(handle());
    // The log file is all that outlives the window, and no member of the window is used.
    shell_.keepAtExitWith([](const EndedTransfer& ended) { LogFileWin32().append(entryText(ended)); });
    shell_.tellReportsTo([this](TaskId task, const std::string& text) { transferStatus_.reported(task, text); });
    taskbar_.owner(handle());
    CommonDialog1.owner(handle());
    choosers_.owner(handle());
    logWindow_.owner(handle());
    backupFolder_.owner(handle());

    dpi_ = dpi::forWindow(handle());
    font_.reset(createCaptionFont(handle(), dpi_));
    createControls(instance);
    statusBar_.create(handle(), instance, ids::StatusBar, font_.get());
    fitClientArea();
#ifdef DOVRA_TEST_FAIL_AFTER_WINDOW
    // A build for the tests only: the window is complete but its construction fails, as when its
    // last step fails.
    throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
#endif
    focusOnActivation(GetDlgItem(handle(), ids::Backup));
}

void MainWindowWin32::show(int showCommand)
{
    ShowWindow(handle(), showCommand);
    UpdateWindow(handle());
    SetFocus(GetDlgItem(handle(), ids::Backup));
}

void MainWindowWin32::startWith(const StartRequest& request)
{
    startRequest_ = request;
    if (!PostMessageW(handle(), startMessage, 0, 0)) throw win32Failure(GetLastError());
}

void MainWindowWin32::runGuarded(const std::function<void()>& work)
{
    commands_.run(work);
}

void MainWindowWin32::close()
{
    destroy();
}

// Created in Tab order, so that the dialog manager's Tab follows it, and each in its place, font and
// start value at once: placing them afterwards costs start-up a move per control, and clearing them
// a message per control.
void MainWindowWin32::createControls(HINSTANCE instance)
{
    for (const ControlEntry& item : controlLayout()) {
        const ControlClass kind = controlClass(item.kind);
        const bool chosen = item.kind == ControlKind::OptionButton && chosenAtStart(item.id);
        const DWORD shown = item.kind == ControlKind::NameLabel ? 0 : WS_VISIBLE;
        const DWORD style = WS_CHILD | shown | startStyle(kind, chosen) | (item.startsGroup ? WS_GROUP : 0);
        const PixelBox place = pixelBox(item, dpi_);
        const HWND control = CreateWindowExW(kind.exStyle, kind.name, widen(item.caption).c_str(), style, place.left,
                                             place.top, place.width, place.height, handle(),
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) throw win32Failure(GetLastError());
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        // Text boxes take text of any length.
        if (item.kind == ControlKind::TextBox) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
        if (chosen) choose(control);
        if (item.accessibleName) nameForScreenReaders(control, widen(item.accessibleName));
    }
}

// For a new DPI: every control in its place and font again.
void MainWindowWin32::layOut()
{
    for (const ControlEntry& item : controlLayout()) {
        placeControl(GetDlgItem(handle(), item.id), font_.get(), pixelBox(item, dpi_));
    }
}

// A menu bar that wraps, a frame drawn otherwise than the system metrics say, or a DPI other than
// the one the size was made for shows only in the client area the window really got: correct by
// the difference. The status bar adds its own height below the layout.
void MainWindowWin32::fitClientArea()
{
    SIZE wanted = clientSize(dpi_);
    wanted.cy += statusBar_.height();
    RECT got{};
    GetClientRect(handle(), &got);
    if (got.right == wanted.cx && got.bottom == wanted.cy) return;
    RECT outer{};
    GetWindowRect(handle(), &outer);
    SetWindowPos(handle(), nullptr, 0, 0, outer.right - outer.left + wanted.cx - got.right,
                 outer.bottom - outer.top + wanted.cy - got.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindowWin32::onCommand(int id, int notification)
{
#ifdef DOVRA_TEST_CRASH_ON_COMMAND
    // A build for the tests only: About crashes as a fault of the program would, and Clear Fields
    // lets a failure escape the window procedure, outside any command.
    if (id == ids::About) RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    if (id == ids::clearem) throw win32Failure(ERROR_ACCESS_DENIED);
#endif
    if (notification == EN_SETFOCUS) runGuarded([&] { onTextFocus(id); });
    if (notification == EN_CHANGE)
        if (NameCompletion* completion = completionOf(id)) completion->changed();
    if (id == ids::OtherPort) {
        onOtherPort(notification);
        return;
    }
    // Both clicks and menu commands come as notification 0; anything else is no command.
    if (notification != BN_CLICKED) return;
    const ControlEntry* control = findControl(id);
    if (control && control->kind == ControlKind::CheckBox)
        toggle(id);
    else
        runCommand(target_, id);
}

// Completion is asked for once per field. Without it the field works as before, so a system that
// gives none is no fault to report each time the field takes the focus. DB Name(s) has nothing to
// complete before the first List, and the shell that serves the autocomplete is not loaded for it.
void MainWindowWin32::onTextFocus(int id)
{
    if (id == ids::DBNAME && !listed_.newest()) return;
    const Offers offers = offersFor(id);
    if (!offers || completionOf(id)) return;
    completing_.push_back(std::make_unique<NameCompletion>(GetDlgItem(handle(), id), offers));
}

NameCompletion* MainWindowWin32::completionOf(int id) const
{
    const HWND box = GetDlgItem(handle(), id);
    const auto found = std::find_if(completing_.begin(), completing_.end(),
                                    [box](const auto& completion) { return completion->textBox() == box; });
    return found == completing_.end() ? nullptr : found->get();
}

// The directory is one path and File Name(s) a list of them; DB Name(s) holds the names the newest
// List printed, which the file system cannot complete.
Offers MainWindowWin32::offersFor(int id)
{
    switch (id) {
    case ids::BDIR: return [this](const std::string& typed) { return pathOffers(form_, TextField::BDIR, typed); };
    case ids::FNAME: return [this](const std::string& typed) { return pathOffers(form_, TextField::FNAME, typed); };
    case ids::DBNAME:
        return [this](const std::string& typed) {
            return listed_.newest() ? completedNames(form_, TextField::DBNAME, typed, listed_.newest()->names, false)
                                    : std::vector<std::string>();
        };
    default: return nullptr;
    }
}

// A drop while a command runs would change the fields under its message box or dialog.
void MainWindowWin32::onDrop(HDROP drop)
{
    const DroppedFiles dropped(drop);
    if (!dropped.whole()) return;
    commands_.runAlone([&] {
        const POINT at = dropped.point();
        const HWND control = ChildWindowFromPointEx(handle(), at, CWP_SKIPINVISIBLE);
        const int id = control && control != handle() ? GetDlgCtrlID(control) : 0;
        dropFiles(form_, dropTargetOf(id), dropped.items());
    });
}

// The list is read each time it opens, so that it shows an adapter plugged in since. Typing in the
// box, or choosing from its list, chooses Other.
void MainWindowWin32::onOtherPort(int notification)
{
    const HWND box = GetDlgItem(handle(), ids::OtherPort);
    switch (notification) {
    case CBN_DROPDOWN:
        runGuarded([&] {
            keepTypedPort();
            const std::vector<std::string> ports = otherPortChoices(systemSerialPorts());
            fillList(box, ports);
            if (ports.empty()) showNoOtherPort(box);
        });
        break;
    case CBN_EDITCHANGE:
        fields_.setSelected(OptionGroup::COMR, otherPortIndex, true);
        break;
    case CBN_SELCHANGE:
        if (!typedBeforeNote_) fields_.setSelected(OptionGroup::COMR, otherPortIndex, true);
        [[fallthrough]];
    case CBN_SELENDOK:
    case CBN_CLOSEUP:
        if (typedBeforeNote_) PostMessageW(handle(), otherListSettled, 0, 0);
        break;
    default:
        break;
    }
}

// So that the list does not open as an empty box. The line is no port: picked, it leaves the box
// as it was and chooses nothing.
void MainWindowWin32::showNoOtherPort(HWND box)
{
    const std::wstring note = widen(text::otherPortNoneFound);
    std::string typed = fields_.otherPort();
    if (SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(note.c_str())) < 0)
        throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
    showWhole(box, note);
    typedBeforeNote_ = std::move(typed);
}

// The line picked puts its words in the box, which are put back as typed; once the list is closed,
// the line goes, so that the arrow keys in the closed box find no such line.
void MainWindowWin32::keepTypedPort()
{
    if (!typedBeforeNote_) return;
    if (fields_.otherPort() == text::otherPortNoneFound) fields_.setOtherPort(*typedBeforeNote_);
    const HWND box = GetDlgItem(handle(), ids::OtherPort);
    if (SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)) return;
    SendMessageW(box, CB_DELETESTRING, 0, 0);
    SendMessageW(box, CB_SETDROPPEDWIDTH, 0, 0);
    typedBeforeNote_.reset();
}

// A click ticks a clear or greyed box and clears a ticked one.
void MainWindowWin32::toggle(int checkBoxId)
{
    const HWND box = GetDlgItem(handle(), checkBoxId);
    const bool ticked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(box, BM_SETCHECK, ticked ? BST_UNCHECKED : BST_CHECKED, 0);
}

void MainWindowWin32::onDpiChanged(UINT dpi, const RECT& suggested)
{
    Font font(createCaptionFont(handle(), dpi));
    dpi_ = dpi;
    font_.swap(font);
    layOut();
    statusBar_.refit(font_.get());
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea();
}

// The status first, so that it says how the transfer went while its box is up.
void MainWindowWin32::onTransferEnded(const EndedTransfer& ended)
{
    DWORD foregroundProcess = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &foregroundProcess);
    transferStatus_.ended(ended, foregroundProcess == GetCurrentProcessId());
    listed_.transferEnded(ended);
    transferLog_.transferEnded(ended);
}

LRESULT MainWindowWin32::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        keepFocus(LOWORD(wParam) != WA_INACTIVE);
        if (LOWORD(wParam) != WA_INACTIVE) transferStatus_.activated();
        return 0;
    case WM_SIZE:
        statusBar_.follow();
        return 0;
    // A click on the status bar, which may be cut short, opens the log at the entry it tells of, as
    // View > Transfer Log does.
    case WM_NOTIFY: {
        // Posted ones never get here; one sent from another program may point anywhere.
        if (!ownWritableMemory(reinterpret_cast<const void*>(lParam), sizeof(NMHDR))) break;
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom != GetDlgItem(handle(), ids::StatusBar) || header.code != NM_CLICK) break;
        runCommand(target_, ids::TransferLog);
        return 0;
    }
    case WM_TIMER:
        if (wParam != StatusBarWin32::clockTimer) break;
        transferStatus_.tick();
        return 0;
    case WM_DROPFILES:
        onDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
    case otherListSettled:
        keepTypedPort();
        return 0;
    // Taken once: the same message posted again from outside finds nothing left to do.
    case startMessage:
        commands_.runAlone([this] {
            startAsAsked(form_, std::exchange(startRequest_, StartRequest{StartRequest::Kind::EmptyWindow, {}}));
        });
        return 0;
    case WM_DPICHANGED: {
        // The system's comes from this thread; another program's may point anywhere.
        if (!ownWritableMemory(reinterpret_cast<const void*>(lParam), sizeof(RECT))) return 0;
        const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
        runGuarded([&] { onDpiChanged(HIWORD(wParam), suggested); });
        return 0;
    }
    // The close box, Alt+F4, the system menu and a WM_CLOSE from another program all come here.
    case WM_CLOSE:
        commands_.close();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DialogWindow::handleMessage(message, wParam, lParam);
}
