#include "dialog_window.h"

#include "code_page.h"
#include "dpi.h"
#include "forged_messages.h"
#include "resources.h"
#include "win32_failure.h"
#include "window_edges.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// The largest of the notifications the windows read: one another program sends must lie whole in
// this process's memory before any of it is read.
constexpr std::size_t largestNotification =
    std::max({sizeof(NMLVDISPINFOW), sizeof(NMLISTVIEW), sizeof(NMLVCUSTOMDRAW), sizeof(NMITEMACTIVATE)});

}  // namespace

SIZE resizableWindowSize(UINT dpi, int clientWidth, int clientHeight)
{
    const RECT client{0, 0, scaledPixels(clientWidth, dpi), scaledPixels(clientHeight, dpi)};
    const RECT outer = dpi::windowRectForClient(client, resizableWindowStyle, resizableWindowExStyle, false, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void DialogWindow::moveToSuggested(const RECT& suggested)
{
    SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogWindow::placeControl(HWND control, HFONT font, const PixelBox& box)
{
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(control, box.left, box.top, box.width, box.height, TRUE);
}

void DialogWindow::keepFocus(bool active)
{
    const HWND focus = GetFocus();
    const bool inside = focus && IsChild(handle(), focus);
    if (!active) {
        if (inside) lastFocus_ = focus;
        return;
    }
    if (lastFocus_ && !inside) SetFocus(lastFocus_);
}

LRESULT DialogWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) dpi::enableNonClientScaling(handle());
    return WindowBase::handleMessage(message, wParam, lParam);
}

LRESULT ResizableWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) onClick(LOWORD(wParam));
        return 0;
    // Posted ones never get here; one sent from another program may point anywhere.
    case WM_NOTIFY:
        if (!ownWritableMemory(reinterpret_cast<const void*>(lParam), largestNotification)) return 0;
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
    case WM_ACTIVATE:
        keepFocus(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_GETMINMAXINFO: {
        const SIZE least = resizableWindowSize(dpi_, leastClientWidth_, leastClientHeight_);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        // The system's comes from this thread; another program's may point anywhere.
        if (!ownWritableMemory(reinterpret_cast<const void*>(lParam), sizeof(RECT))) return 0;
        const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
        runner_.run([&] { onDpiChanged(HIWORD(wParam), suggested); });
        return 0;
    }
    case WM_CLOSE:
        onClose();
        return 0;
    default:
        return DialogWindow::handleMessage(message, wParam, lParam);
    }
}

void ResizableWindow::makeWindow(const char* className, const char* title, HWND owner)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring name = widen(className);
    registerWindowClass(instance, name, DOVRA_ICON);
    create(resizableWindowExStyle, name.c_str(), widen(title).c_str(), resizableWindowStyle, owner, nullptr, instance);
    dpi_ = dpi::forWindow(handle());
}

HWND ResizableWindow::makeControl(const ControlClass& kind, const char* caption, int id)
{
    const HWND control = CreateWindowExW(kind.exStyle, kind.name, widen(caption).c_str(), WS_CHILD | WS_VISIBLE | kind.style,
                                         0, 0, 0, 0, handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr);
    if (!control) throw win32Failure(GetLastError());
    return control;
}

void ResizableWindow::sizeClientArea(int width, int height)
{
    const SIZE size = resizableWindowSize(dpi_, width, height);
    SetWindowPos(handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}
