#include "taskbar_win32.h"

#include "com_library.h"

TaskbarWin32::~TaskbarWin32()
{
    if (list_) list_->Release();
}

ITaskbarList3* TaskbarWin32::list()
{
    if (tried_) return list_;
    tried_ = true;
    const Com& system = com();
    ITaskbarList3* made = nullptr;
    if (!system.ready || FAILED(system.createInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                                      IID_ITaskbarList3, reinterpret_cast<void**>(&made))))
        return nullptr;
    if (FAILED(made->HrInit())) {
        made->Release();
        return nullptr;
    }
    list_ = made;
    return list_;
}

// The error state shows the bar's value in red: a full bar, so that it shows at all.
void TaskbarWin32::progress(TaskbarProgress state)
{
    ITaskbarList3* const taskbar = list();
    if (!taskbar) return;
    switch (state) {
    case TaskbarProgress::None: taskbar->SetProgressState(window_, TBPF_NOPROGRESS); break;
    case TaskbarProgress::Busy: taskbar->SetProgressState(window_, TBPF_INDETERMINATE); break;
    case TaskbarProgress::Filled: taskbar->SetProgressState(window_, TBPF_NORMAL); break;
    case TaskbarProgress::Error:
        taskbar->SetProgressState(window_, TBPF_ERROR);
        taskbar->SetProgressValue(window_, 1, 1);
        break;
    }
}

void TaskbarWin32::filled(std::uint64_t done, std::uint64_t total)
{
    if (ITaskbarList3* const taskbar = list()) taskbar->SetProgressValue(window_, done, total);
}

// Until the window comes to the foreground.
void TaskbarWin32::flash()
{
    FLASHWINFO flashing{};
    flashing.cbSize = sizeof flashing;
    flashing.hwnd = window_;
    flashing.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&flashing);
}
