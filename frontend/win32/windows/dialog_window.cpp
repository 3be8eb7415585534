#include "dialog_window.h"

#include "dpi.h"
#include "window_edges.h"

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
