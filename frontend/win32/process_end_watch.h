// Learns on the window thread that a started process has ended, without blocking that thread.
#pragma once

#include <windows.h>

#include <functional>

// Owns a message-only window of the thread that constructs it: a pool thread's wait posts to it, and
// the thread's ordinary message loop runs the callback.
class ProcessEndWatch {
public:
    explicit ProcessEndWatch(std::function<void()> onEnded);
    ~ProcessEndWatch();
    ProcessEndWatch(const ProcessEndWatch&) = delete;
    ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;

    // Calls onEnded on the window thread once the process has ended. Returns the wait to pass to
    // unwatch, or nullptr when no wait could be registered.
    HANDLE watch(HANDLE process);

    // Ends a wait; returns once its callback, if running, has finished.
    static void unwatch(HANDLE wait);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void CALLBACK processEnded(PVOID window, BOOLEAN timedOut);

    std::function<void()> onEnded_;
    HWND window_ = nullptr;
};
