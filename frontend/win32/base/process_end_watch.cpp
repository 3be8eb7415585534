// The wait posts to the message-only window, whose message runs the callback.
#include "process_end_watch.h"

#include <utility>

#include "win32_failure.h"

namespace {

// WM_APP and up are the application's own; nothing else sends this one to a message-only window.
constexpr UINT processEndedMessage = WM_APP + 0x50;
constexpr UINT_PTR tidyTimer = 1;

void registerWindowClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW windowClassInfo{};
        windowClassInfo.cbSize = sizeof windowClassInfo;
        windowClassInfo.lpfnWndProc = WindowBase::windowProc;
        windowClassInfo.hInstance = GetModuleHandleW(nullptr);
        windowClassInfo.lpszClassName = processEndWatchClass;
        return RegisterClassExW(&windowClassInfo);
    }();
    if (atom == 0) throw win32Failure(GetLastError());
}

}  // namespace

ProcessEndWatch::ProcessEndWatch(std::function<void()> onEnded, std::function<void(const COPYDATASTRUCT&)> onCopyData,
                                 std::function<void()> onTidy)
    : onEnded_(std::move(onEnded)), onCopyData_(std::move(onCopyData)), onTidy_(std::move(onTidy))
{
    registerWindowClass();
    create(0, processEndWatchClass, L"", 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr));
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

// Without a timer the tidying comes at once, as it did before the windows were drawn first.
void ProcessEndWatch::tidyLater()
{
    if (!SetTimer(handle(), tidyTimer, USER_TIMER_MINIMUM, nullptr)) onTidy_();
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
    switch (message) {
    case processEndedMessage: onEnded_(); return 0;
    case WM_COPYDATA: onCopyData_(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return TRUE;
    // DefWindowProc would destroy the window, and with it every later end and report, for any program
    // that posts this; the window goes only with the watch.
    case WM_CLOSE: return 0;
    case WM_TIMER:
        if (wParam != tidyTimer) return 0;
        KillTimer(handle(), tidyTimer);
        onTidy_();
        return 0;
    default: return WindowBase::handleMessage(message, wParam, lParam);
    }
}
