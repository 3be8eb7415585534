// For a window of Dovra's made in a test's or the bench's own process: the window that stands in for
// the main window as its owner, and the Transfer Log window with the parts the main window gives it.
#pragma once

#include <windows.h>

#include "fake_log.h"
#include "log_window_win32.h"
#include "main_window.h"
#include "transfer_log.h"

// A top-level window in the program's title, shown, that owns the window under test; null when the
// system could not make it.
inline HWND makeOwnerWindow()
{
    return CreateWindowExW(0, L"STATIC", L"Dovra", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A window whose close nothing in the process asks for.
class StaysOpen : public WindowLifetime {
public:
    void close() override {}
};

// As the main window holds them: the log window may be made before the log it shows.
template <typename Box>
struct LogWindowParts {
    Box msgBox;
    StaysOpen lifetime;
    CommandRunner commands{msgBox, lifetime};
    MemoryLogFile file;
    LogWindowWin32 window{commands, log};
    TransferLog log{msgBox, window, file};
};
