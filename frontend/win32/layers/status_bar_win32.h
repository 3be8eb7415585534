// The main window's status bar on Win32: the system's status-bar control along the client area's
// bottom edge, with the system's progress bar in a second part at its right end while transfers
// run, and the timer that runs while they do.
#pragma once

#include <windows.h>

#include "transfer_status.h"

// The system's milliseconds since it started.
class TickClock : public Clock {
public:
    std::uint64_t milliseconds() const override { return GetTickCount64(); }
};

class StatusBarWin32 : public StatusBar {
public:
    // The timer's id among the window's own; WM_TIMER carries it.
    static constexpr UINT_PTR clockTimer = 0x23;

    // Makes the control at the bottom of the window's client area, in the font, with the start text.
    void create(HWND window, HINSTANCE instance, int id, HFONT font);
    // In a new font, as tall as it needs and along the bottom edge again.
    void refit(HFONT font);
    // Along the bottom edge at the window's width, after the window has been resized.
    void follow();
    int height() const;

    void show(const std::string& text) override;
    void showProgress(const BarProgress& progress) override;
    void runClock(bool running) override;

private:
    void placeProgress();

    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    HWND progress_ = nullptr;  // made when a transfer first starts
    bool progressShown_ = false;
};
