// What Dovra's windows share with a dialog: the caption and frame scale with the DPI, and the
// control that had the focus gets it back when the window is activated again.
#pragma once

#include <windows.h>

#include "window_base.h"

// A resizable top-level window of the program, whose controls the dialog manager's keys reach.
constexpr DWORD resizableWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD resizableWindowExStyle = WS_EX_CONTROLPARENT;

// The classes of such a window's line of text and push buttons.
constexpr ControlClass textLineClass{L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
constexpr ControlClass pushButtonClass{L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};

// The outer size of such a window, without a menu, whose client area is so many pixels at 96 DPI.
SIZE resizableWindowSize(UINT dpi, int clientWidth, int clientHeight);

class DialogWindow : public WindowBase {
protected:
    // At a new DPI, to the rectangle the system suggests, without activating the window.
    void moveToSuggested(const RECT& suggested);

    // The control that gets the focus when the window is next activated.
    void focusOnActivation(HWND control) { lastFocus_ = control; }
    // A plain window would take the focus itself on activation; a dialog-like one gives it back to
    // the control that had it, unless a command that ended with a message has put it on a field of
    // the window already.
    void keepFocus(bool active);

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND lastFocus_ = nullptr;
};
