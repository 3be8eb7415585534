// The transfer log on disk: Dovra.log in the user's local application-data folder, in UTF-8.
#pragma once

#include <windows.h>

#include <string>

#include "log_view.h"

// The folder is the one LOCALAPPDATA names, or the system's known folder for local application
// data when the variable is not set, with Dovra\ below it, made when missing. Each entry is handed
// to the system before append returns, so it outlives a crash of the program; several programs
// may append at once.
class LogFileWin32 : public LogFile {
public:
    void append(const std::string& entry) override;
};

// Where the log file is, or raises Failure when not even its folder can be named.
std::wstring logFilePath();
