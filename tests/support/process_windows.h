// Finding the top-level windows and dialogs of another process or thread, and answering a file
// dialog, for the programs and tests that drive Dovra as a person would.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "wait.h"

inline std::string className(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Texts cross to Dovra's controls as UTF-16 and are compared as UTF-8, whatever the code pages of
// either process: the system's own conversion, so that the driver never depends on Dovra's.
inline std::wstring utf16(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

inline std::string utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// A window's text or a control's caption, in UTF-8. Asked of the window itself: GetWindowText
// gives only the text a window of another process was created with.
inline std::string windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return utf8(text);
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
// null. Looks once.
inline HWND findDialog(DWORD thread, const std::optional<std::string>& title = std::nullopt, HWND except = nullptr)
{
    process_windows_detail::DialogSearch search{title, except, nullptr};
    EnumThreadWindows(thread, process_windows_detail::matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog once it shows, or null after the wait.
inline HWND waitForDialog(DWORD thread, const std::optional<std::string>& title = std::nullopt, HWND except = nullptr,
                          unsigned long timeoutMs = patience)
{
    HWND found = nullptr;
    waitFor([&] { return (found = findDialog(thread, title, except)) != nullptr; }, timeoutMs);
    return found;
}

// Types the path into a file dialog's name box, in UTF-16 as a person types in any script, and
// presses OK; the dialog then closes, or asks a question of its own.
inline void confirmFileName(HWND fileDialog, const std::wstring& path)
{
    constexpr int nameBox = 0x47C;
    SetDlgItemTextW(fileDialog, nameBox, path.c_str());
    PostMessageW(GetDlgItem(fileDialog, IDOK), BM_CLICK, 0, 0);
}

// Confirms the name as confirmFileName does and answers Yes to a question the dialog asks of its
// own, such as whether to replace what has the name; true once the dialog has closed.
inline bool confirmFileNameAnsweringYes(DWORD thread, HWND fileDialog, const std::wstring& path)
{
    confirmFileName(fileDialog, path);
    return waitFor([&] {
        const HWND question = findDialog(thread, std::nullopt, fileDialog);
        if (question && GetWindow(question, GW_OWNER) == fileDialog) PostMessageW(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
        return !IsWindow(fileDialog);
    });
}
