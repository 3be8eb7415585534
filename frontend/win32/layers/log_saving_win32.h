// The log window's Save As on Win32: the system's Save As dialog and the replace that profiles use.
#pragma once

#include <windows.h>

#include "log_view.h"

class LogSavingWin32 : public LogSaving {
public:
    // The window the dialog is modal to.
    void owner(HWND window) { owner_ = window; }

    std::optional<std::string> chooseName(const std::string& filter, const std::string& extension) override;
    // The bytes exactly: the log is UTF-8 already.
    void write(const std::string& path, const std::string& bytes) override;

private:
    HWND owner_ = nullptr;
};
