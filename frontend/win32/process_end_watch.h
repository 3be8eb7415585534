// Learns on the window thread that a started process has ended, without blocking that thread.
#pragma once

#include <windows.h>

#include <functional>

#include "window_base.h"

// Owns a message-only window of the thread that constructs it: a pool thread's wait posts to it, and
// the thread's ordinary message loop runs the callback.
class ProcessEndWatch : private WindowBase {
public:
    explicit ProcessEndWatch(std::function<void()> onEnded);

    // Calls onEnded on the window thread once the process has ended. Returns the wait to pass to
    // unwatch, or nullptr when no wait could be registered.
    HANDLE watch(HANDLE process);

    // Calls onEnded on the window thread from its message loop, as if a process had ended.
    void notify();

    // Ends a wait; returns once its callback, if running, has finished.
    static void unwatch(HANDLE wait);

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    static void CALLBACK processEnded(PVOID window, BOOLEAN timedOut);

    std::function<void()> onEnded_;
};
