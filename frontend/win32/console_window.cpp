#include "console_window.h"

namespace {

constexpr DWORD consoleWaitMs = 500;
constexpr DWORD retryMs = 10;

// While this program is attached to another console, that console's Ctrl+C, Ctrl+Break and close
// events reach it too, and the default handler would end it. A window program has no console of its
// own whose events it could miss.
BOOL WINAPI ignoreConsoleEvent(DWORD)
{
    return TRUE;
}

// The window belongs to the console host, not to the process, so no window enumeration by process
// finds it; attaching to the process's console names it, on Windows and on Wine alike.
HWND attachedConsoleWindow(DWORD processId, bool& keepTrying)
{
    if (!AttachConsole(processId)) {
        // Only "no console yet" is worth another try: the process may be gone, or this one has a
        // console of its own and can never attach.
        keepTrying = GetLastError() == ERROR_INVALID_HANDLE;
        return nullptr;
    }
    HWND window = GetConsoleWindow();
    FreeConsole();
    keepTrying = window == nullptr;
    return window;
}

}  // namespace

HWND consoleWindowOf(DWORD processId)
{
    static const bool ignoring = SetConsoleCtrlHandler(ignoreConsoleEvent, TRUE) != FALSE;
    if (!ignoring) return nullptr;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return nullptr;
    HWND window = nullptr;
    const ULONGLONG deadline = GetTickCount64() + consoleWaitMs;
    bool keepTrying = true;
    while (!window && keepTrying && GetTickCount64() < deadline) {
        window = attachedConsoleWindow(processId, keepTrying);
        if (!window && keepTrying && WaitForSingleObject(process, retryMs) != WAIT_TIMEOUT) keepTrying = false;
    }
    CloseHandle(process);
    return window;
}

// SetForegroundWindow alone leaves a console that was minimized and restored behind other windows;
// a pass through the topmost band raises it in every case.
void bringToFront(HWND window)
{
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
}
