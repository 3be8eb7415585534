// Finding another program's top-level windows, for the programs that drive Dovra from outside it.
#pragma once

#include <windows.h>

#include <functional>

namespace process_windows_detail {

struct Search {
    DWORD processId;
    const std::function<bool(HWND)>& accepts;
    HWND found;
};

inline BOOL CALLBACK match(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !search.accepts(window)) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace process_windows_detail

// The first top-level window of the process that `accepts` takes, or null.
inline HWND findProcessWindow(DWORD processId, const std::function<bool(HWND)>& accepts)
{
    process_windows_detail::Search search{processId, accepts, nullptr};
    EnumWindows(process_windows_detail::match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
