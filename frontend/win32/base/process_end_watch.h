// Learns on the window thread that a started process has ended, and what it sent, without blocking that thread.
#pragma once

#include <windows.h>

#include <functional>

#include "window_base.h"

// The class of the watch's window, which started processes send their WM_COPYDATA to.
constexpr const wchar_t* processEndWatchClass = L"DovraProcessEndWatch";

// Owns a message-only window of the thread that constructs it: a pool thread's wait posts to it, and
// the thread's ordinary message loop runs the callback. Nothing another program sends or posts ends
// the window; it is destroyed with the watch.
class ProcessEndWatch : private WindowBase {
public:
    // onCopyData runs for each WM_COPYDATA the window receives, while its sender waits; onTidy once
    // the thread has drawn what the ends changed, after each tidyLater.
    ProcessEndWatch(std::function<void()> onEnded, std::function<void(const COPYDATASTRUCT&)> onCopyData,
                    std::function<void()> onTidy);

    // Where a started process sends what it has to tell.
    HWND receiver() const { return handle(); }

    // Calls onEnded on the window thread once the process has ended. Returns the wait to pass to
    // unwatch, or nullptr when no wait could be registered.
    HANDLE watch(HANDLE process);

    // Calls onEnded on the window thread from its message loop, as if a process had ended.
    void notify();

    // Calls onTidy from the thread's message loop, or from a box's or a dialog's, once the windows
    // have painted: a timer's message comes after every paint.
    void tidyLater();

    // Ends a wait; returns once its callback, if running, has finished.
    static void unwatch(HANDLE wait);

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    static void CALLBACK processEnded(PVOID window, BOOLEAN timedOut);

    std::function<void()> onEnded_;
    std::function<void(const COPYDATASTRUCT&)> onCopyData_;
    std::function<void()> onTidy_;
};
