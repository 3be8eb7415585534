// The Dovra window on Win32: its controls made from the layout tables, its menus, and its two
// invisible components, with every click handed to the routing table.
#include "main_window_win32.h"

#include <cstring>

#include "dpi.h"
#include "field_rules.h"
#include "messages.h"
#include "resources.h"
#include "uncaught.h"
#include "win32_failure.h"

namespace {

constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD windowExStyle = 0;

struct ControlClass {
    const char* name;
    DWORD style;
    DWORD exStyle;
};

ControlClass controlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CommandButton: return {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::Label: return {"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::TextBox: return {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    // Not the automatic kind: that one would cycle through the greyed state a profile may set.
    case ControlKind::CheckBox: return {"BUTTON", BS_3STATE | WS_TABSTOP, 0};
    case ControlKind::Frame: return {"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::OptionButton: return {"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
    }
    return {};
}

bool isCheckBox(int id)
{
    return id == ids::ROM || id == ids::EXCLUDE;
}

HICON loadIcon(HINSTANCE instance, int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(DOVRA_ICON), IMAGE_ICON, size, size, LR_SHARED));
}

void registerWindowClass(HINSTANCE instance, WNDPROC windowProc)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadIcon(instance, SM_CXICON);
    windowClass.hIconSm = loadIcon(instance, SM_CXSMICON);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = ids::mainWindowClass;
    if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw win32Failure(GetLastError());
}

HMENU createMenuBar()
{
    const HMENU bar = CreateMenu();
    if (!bar) throw win32Failure(GetLastError());
    for (const MenuEntry& menu : menuBar()) {
        const HMENU popup = CreatePopupMenu();
        if (!popup || !AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), menu.caption))
            throw win32Failure(GetLastError());
        for (const MenuItemEntry& item : menu.items)
            if (!AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(item.id), item.caption))
                throw win32Failure(GetLastError());
    }
    return bar;
}

// Room a caption loses to what the control draws beside it, in pixels at 96 DPI: the box or circle
// and its gap, or a frame's indent before its caption.
int captionMargin(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return 0;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: return 18;
    case ControlKind::Frame: return 8;
    case ControlKind::CommandButton: return 8;
    case ControlKind::TextBox: break;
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
        if (item.kind == ControlKind::TextBox) continue;
        SIZE extent{};
        const int length = static_cast<int>(std::strlen(item.caption));
        const int room = dpi::fromTwips(item.rect.width, dpi) - MulDiv(captionMargin(item.kind), static_cast<int>(dpi), 96);
        if (GetTextExtentPoint32A(dc, item.caption, length, &extent) && extent.cx > room) fit = false;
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

}  // namespace

MainWindowWin32::MainWindowWin32(HINSTANCE instance)
{
    registerWindowClass(instance, windowProc);
    const HMENU menu = createMenuBar();
    // The menu belongs to the window from here on, and goes with it.
    if (!CreateWindowExA(windowExStyle, ids::mainWindowClass, text::applicationTitle, windowStyle,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu,
                         instance, this)) {
        const DWORD error = GetLastError();
        DestroyMenu(menu);
        throw win32Failure(error);
    }
    fields_.window(window_);
    msgBox_.owner(window_);
    CommonDialog1.owner(window_);

    dpi_ = dpi::forWindow(window_);
    font_.reset(createCaptionFont(window_, dpi_));
    createControls(instance);
    layOut();
    fitClientArea();
    // The start values are the cleared ones.
    clearem_Click(fields_);
    lastFocus_ = GetDlgItem(window_, ids::Backup);
}

MainWindowWin32::~MainWindowWin32()
{
    if (window_) DestroyWindow(window_);
}

void MainWindowWin32::show(int showCommand)
{
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    SetFocus(lastFocus_);
}

void MainWindowWin32::close()
{
    DestroyWindow(window_);
}

// Created in Tab order, so that the dialog manager's Tab follows it; the position comes with layOut.
void MainWindowWin32::createControls(HINSTANCE instance)
{
    for (const ControlEntry& item : controlLayout()) {
        const ControlClass kind = controlClass(item.kind);
        const DWORD style = WS_CHILD | WS_VISIBLE | kind.style | (item.startsGroup ? WS_GROUP : 0);
        const HWND control = CreateWindowExA(kind.exStyle, kind.name, item.caption, style, 0, 0, 0, 0, window_,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance,
                                             nullptr);
        if (!control) throw win32Failure(GetLastError());
        // Text boxes take text of any length.
        if (item.kind == ControlKind::TextBox) SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
    }
}

// Every rectangle in twips, scaled to the window's DPI; containers' offsets are added in twips first.
void MainWindowWin32::layOut()
{
    for (const ControlEntry& item : controlLayout()) {
        const TwipsRect rect = windowRect(item);
        const HWND control = GetDlgItem(window_, item.id);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        MoveWindow(control, dpi::fromTwips(rect.left, dpi_), dpi::fromTwips(rect.top, dpi_),
                   dpi::fromTwips(rect.width, dpi_), dpi::fromTwips(rect.height, dpi_), TRUE);
    }
}

void MainWindowWin32::fitClientArea()
{
    const RECT wanted{0, 0, dpi::fromTwips(clientWidthTwips, dpi_), dpi::fromTwips(clientHeightTwips, dpi_)};
    const RECT outer = dpi::windowRectForClient(wanted, windowStyle, windowExStyle, true, dpi_);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps, or a frame drawn otherwise than the system metrics say, shows only in
    // the client area the window really got: correct by the difference.
    RECT got{};
    GetClientRect(window_, &got);
    width += wanted.right - got.right;
    height += wanted.bottom - got.bottom;
    if (got.right != wanted.right || got.bottom != wanted.bottom)
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindowWin32::onCommand(int id, int notification)
{
    // Both clicks and menu commands come as notification 0; anything else is no command.
    if (notification != BN_CLICKED) return;
    if (isCheckBox(id)) {
        // A click ticks a clear or greyed box and clears a ticked one.
        const HWND box = GetDlgItem(window_, id);
        const bool ticked = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SendMessageA(box, BM_SETCHECK, ticked ? BST_UNCHECKED : BST_CHECKED, 0);
        return;
    }
    runCommand(target_, id);
}

// A plain window would take the focus itself on activation; a dialog-like one gives it back to
// the control that had it.
void MainWindowWin32::onActivate(bool active)
{
    if (!active) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
        return;
    }
    if (lastFocus_) SetFocus(lastFocus_);
}

void MainWindowWin32::onDpiChanged(UINT dpi, const RECT& suggested)
{
    Font font(createCaptionFont(window_, dpi));
    dpi_ = dpi;
    font_.swap(font);
    layOut();
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea();
}

LRESULT MainWindowWin32::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        onActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_DPICHANGED: {
        const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
        runHandler(msgBox_, [&] { onDpiChanged(HIWORD(wParam), suggested); });
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        const HWND window = window_;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT CALLBACK MainWindowWin32::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindowWin32*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        dpi::enableNonClientScaling(window);
    }
    auto* self = reinterpret_cast<MainWindowWin32*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self ? self->handleMessage(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}
