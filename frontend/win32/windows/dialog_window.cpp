#include "dialog_window.h"

#include "dpi.h"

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
