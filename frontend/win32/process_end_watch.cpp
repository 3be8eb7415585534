// The wait posts to the message-only window, whose message runs the callback.
#include "process_end_watch.h"

#include <utility>

#include "win32_failure.h"

namespace {

constexpr const wchar_t* windowClass = L"DovraProcessEndWatch";
// WM_APP and up are the application's own; nothing else sends this one to a message-only window.
constexpr UINT processEndedMessage = WM_APP + 0x50;

void registerWindowClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW windowClassInfo{};
        windowClassInfo.cbSize = sizeof windowClassInfo;
        windowClassInfo.lpfnWndProc = WindowBase::windowProc;
        windowClassInfo.hInstance = GetModuleHandleW(nullptr);
        windowClassInfo.lpszClassName = windowClass;
        return RegisterClassExW(&windowClassInfo);
    }();
    if (atom == 0) throw win32Failure(GetLastError());
}

}  // namespace

ProcessEndWatch::ProcessEndWatch(std::function<void()> onEnded)
    : onEnded_(std::move(onEnded))
{
    registerWindowClass();
    create(0, windowClass, L"", 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr));
}

HANDLE ProcessEndWatch::watch(HANDLE process)
{
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, process, processEnded, handle(), INFINITE, WT_EXECUTEONLYONCE))
        return nullptr;
    return wait;
}

void ProcessEndWatch::notify()
{
    processEnded(handle(), FALSE);
}

void ProcessEndWatch::unwatch(HANDLE wait)
{
    UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
}

// Runs on a pool thread: it only posts, so that everything else happens on the window thread.
void CALLBACK ProcessEndWatch::processEnded(PVOID window, BOOLEAN)
{
    PostMessageW(static_cast<HWND>(window), processEndedMessage, 0, 0);
}

LRESULT ProcessEndWatch::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != processEndedMessage) return WindowBase::handleMessage(message, wParam, lParam);
    onEnded_();
    return 0;
}
