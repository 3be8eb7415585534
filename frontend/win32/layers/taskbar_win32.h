// The main window's taskbar button on Win32: its progress through ITaskbarList3, its flash through
// FlashWindowEx.
#pragma once

#include <windows.h>

#include <shobjidl.h>

#include "transfer_status.h"

// The taskbar's object is made at the first progress shown, which is when a transfer first starts:
// a start-up pays for none of COM. A system without it (Wine has none that shows anything) leaves
// the button as it is, and nothing is said.
class TaskbarWin32 : public Taskbar {
public:
    TaskbarWin32() = default;
    ~TaskbarWin32() override;
    TaskbarWin32(const TaskbarWin32&) = delete;
    TaskbarWin32& operator=(const TaskbarWin32&) = delete;

    void owner(HWND window) { window_ = window; }

    void progress(TaskbarProgress state) override;
    void filled(std::uint64_t done, std::uint64_t total) override;
    void flash() override;

private:
    ITaskbarList3* list();

    HWND window_ = nullptr;
    ITaskbarList3* list_ = nullptr;
    bool tried_ = false;
};
