// What Dovra's windows share with a dialog: the caption and frame scale with the DPI, and the
// control that had the focus gets it back when the window is activated again.
#pragma once

#include <windows.h>

#include "main_window.h"
#include "window_base.h"
#include "window_edges.h"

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
    // A control in the font, moved to the box; drawn again at once.
    static void placeControl(HWND control, HFONT font, const PixelBox& box);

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

// A resizable window of the program beside the main window, laid out from a table: what it does
// with the messages every such window takes. Its clicks, notifications, layout, new DPI and close
// are its own; a new DPI is handled as a command of the main window's runner.
class ResizableWindow : public DialogWindow {
protected:
    // The least client area it may be resized to, at 96 DPI.
    ResizableWindow(CommandRunner& commands, int leastClientWidth, int leastClientHeight)
        : runner_(commands), leastClientWidth_(leastClientWidth), leastClientHeight_(leastClientHeight)
    {
    }

    // Made owned by `owner`, titled, at the DPI it shows at, neither sized nor shown yet.
    void makeWindow(const char* className, const char* title, HWND owner);
    // A child control of the class, with the caption and id, at no place yet; raises when it cannot be made.
    HWND makeControl(const ControlClass& kind, const char* caption, int id);
    // The window sized for a client area of so many pixels at 96 DPI, then laid out.
    void sizeClientArea(int width, int height);

    virtual void onClick(int id) = 0;
    virtual LRESULT onNotify(const NMHDR& header, LPARAM lParam) = 0;
    virtual void layOut() = 0;
    virtual void onDpiChanged(UINT dpi, const RECT& suggested) = 0;
    // The close box and Alt+F4; Escape comes as a click on the button whose id is IDCANCEL.
    virtual void onClose() = 0;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;

private:
    CommandRunner& runner_;
    int leastClientWidth_;
    int leastClientHeight_;
};
