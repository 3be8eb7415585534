// Learns on the window thread that a started process has ended, without blocking that thread.
#include "process_end_watch.h"

#include <utility>

#include "win32_failure.h"

namespace {

constexpr const char* windowClass = "DovraProcessEndWatch";
// WM_APP and up are the application's own; nothing else sends this one to a message-only window.
constexpr UINT processEndedMessage = WM_APP + 0x50;

void registerWindowClass(WNDPROC windowProc)
{
    static const ATOM atom = [windowProc] {
        WNDCLASSEXA windowClassInfo{};
        windowClassInfo.cbSize = sizeof windowClassInfo;
        windowClassInfo.lpfnWndProc = windowProc;
        windowClassInfo.hInstance = GetModuleHandleA(nullptr);
        windowClassInfo.lpszClassName = windowClass;
        return RegisterClassExA(&windowClassInfo);
    }();
    if (atom == 0) throw win32Failure(GetLastError());
}

}  // namespace

ProcessEndWatch::ProcessEndWatch(std::function<void()> onEnded)
    : onEnded_(std::move(onEnded))
{
    registerWindowClass(windowProc);
    window_ = CreateWindowExA(0, windowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), this);
    if (!window_) throw win32Failure(GetLastError());
}

ProcessEndWatch::~ProcessEndWatch()
{
    DestroyWindow(window_);
}

HANDLE ProcessEndWatch::watch(HANDLE process)
{
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, process, processEnded, window_, INFINITE, WT_EXECUTEONLYONCE))
        return nullptr;
    return wait;
}

void ProcessEndWatch::unwatch(HANDLE wait)
{
    UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
}

// Runs on a pool thread: it only posts, so that everything else happens on the window thread.
void CALLBACK ProcessEndWatch::processEnded(PVOID window, BOOLEAN)
{
    PostMessageA(static_cast<HWND>(window), processEndedMessage, 0, 0);
}

LRESULT CALLBACK ProcessEndWatch::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == processEndedMessage) {
        auto* self = reinterpret_cast<ProcessEndWatch*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self) self->onEnded_();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
