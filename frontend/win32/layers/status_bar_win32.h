// The main window's status bar on Win32: the system's status-bar control along the client area's
// bottom edge, with the system's progress bar in a second part at its right end while transfers
// run, and the timer that runs while they do.
#pragma once

#include <windows.h>

#include <string>

#include "transfer_status.h"

// The system's milliseconds since it started.
class TickClock : public Clock {
public:
    std::uint64_t milliseconds() const override { return GetTickCount64(); }
};

// The part draws as much of the text as fits, ended by an ellipsis when it is cut; the control's
// window text, which screen readers and other programs read, is the whole text all the same.
class StatusBarWin32 : public StatusBar {
public:
    // The timer's id among the window's own; WM_TIMER carries it.
    static constexpr UINT_PTR clockTimer = 0x23;

    StatusBarWin32() = default;
    ~StatusBarWin32() override;
    StatusBarWin32(const StatusBarWin32&) = delete;
    StatusBarWin32& operator=(const StatusBarWin32&) = delete;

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
    static LRESULT CALLBACK barProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
    void fitText();
    void placeProgress();

    HWND window_ = nullptr;
    HWND bar_ = nullptr;
    WNDPROC control_ = nullptr;
    std::wstring whole_;
    HWND progress_ = nullptr;  // made when a transfer first starts
    bool progressShown_ = false;
};
