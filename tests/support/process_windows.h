// Finding another program's top-level windows and dialogs, for the programs that drive Dovra from
// outside it.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

inline std::string className(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline std::string windowText(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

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

struct DialogSearch {
    const std::optional<std::string>& title;
    HWND except;
    HWND found;
};

inline BOOL CALLBACK matchDialog(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<DialogSearch*>(param);
    if (window == search.except || !IsWindowVisible(window) || className(window) != "#32770") return TRUE;
    // Reading a title sends the window a message: only dialogs are asked, since a window of the
    // caller's own thread cannot answer while the caller is busy here.
    if (search.title && windowText(window) != *search.title) return TRUE;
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

// A visible top-level dialog of the thread, with the given title or any, other than `except`; or
// null. Looks once: callers wait for one with their own patience.
inline HWND findDialog(DWORD thread, const std::optional<std::string>& title = std::nullopt, HWND except = nullptr)
{
    process_windows_detail::DialogSearch search{title, except, nullptr};
    EnumThreadWindows(thread, process_windows_detail::matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
