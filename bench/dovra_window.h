// Dovra's main window driven from another process, as a user's clicks and typing would drive it.
#pragma once

#include <windows.h>

#include <string>

class DovraWindow {
public:
    DovraWindow(HWND window, DWORD processId) : window_(window), processId_(processId) {}

    HWND handle() const { return window_; }

    // Raises Failure when the window has no control of that id.
    void setText(int id, const std::string& text) const;
    // Posts the click through the program's own loop, as a mouse click arrives.
    void click(int id) const;
    // Clicks an option button and waits until it shows as selected.
    void select(int id) const;

    // The text of a message box the program shows, or empty when none is open.
    std::string openMessageBox() const;

private:
    HWND control(int id) const;

    HWND window_;
    DWORD processId_;
};
