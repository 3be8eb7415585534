// Ctrl+C pressed in another process's console, as a user would press it there, for the tests.
#pragma once

#include <windows.h>

// The key reaches every process of that console; this one ignores it meanwhile. (Wine passes on no
// Ctrl+Break to a console's processes, only Ctrl+C.) Returns 0, or the error of the step that failed.
inline DWORD pressCtrlCInConsoleOf(DWORD process)
{
    // A process is attached to one console at a time: any of its own would keep it from this one.
    FreeConsole();
    if (!AttachConsole(process)) return GetLastError();
    SetConsoleCtrlHandler(nullptr, TRUE);
    const DWORD error = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) ? 0 : GetLastError();
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    return error;
}
