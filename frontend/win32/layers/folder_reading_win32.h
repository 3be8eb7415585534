// A backup folder read on a thread of its own: its backup files listed, then each one's header,
// handed to the window thread in batches as they are read.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "backup_folder.h"

// What the window takes each time it is told that files wait.
struct FolderBatch {
    // How many files the folder has to read, once it is listed.
    std::optional<std::size_t> total;
    std::vector<FolderFile> files;
    bool finished = false;
};

class FolderReadingWin32 {
public:
    // Starts at once; `message` is posted to `window` whenever files wait to be taken, once until
    // they are.
    FolderReadingWin32(const std::string& folder, HWND window, UINT message);
    // Stops the reading after the file in hand, and waits for that.
    ~FolderReadingWin32();
    FolderReadingWin32(const FolderReadingWin32&) = delete;
    FolderReadingWin32& operator=(const FolderReadingWin32&) = delete;

    FolderBatch take();

private:
    static DWORD WINAPI threadStart(void* reading);
    void run();
    void hand(std::optional<std::size_t> total, std::vector<FolderFile> files, bool finished);

    std::wstring folder_;
    HWND window_;
    UINT message_;
    std::atomic<bool> stopping_{false};
    // The system's own lock and thread: the C++ runtime's would add its thread library to the program.
    SRWLOCK lock_ = SRWLOCK_INIT;
    FolderBatch waiting_;
    bool told_ = false;
    HANDLE thread_ = nullptr;
};

// The code page of the organizer's database names: Shift-JIS where Windows is Japanese, else
// Windows-1252, as the organizers sold there wrote them.
UINT organizerCodePage();
