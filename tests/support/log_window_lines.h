// The lines of another process's Transfer Log or Backup Folder window, read as a screen reader or a test tool reads
// a list: through the list's own messages, with the item and its text in the list's process.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "process_windows.h"

namespace logwindow {

// The number of lines the list holds; 0 for no list.
inline std::size_t lineCount(HWND list)
{
    return list ? static_cast<std::size_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// Reads lines of a list in another process through memory it lends in that process.
class Reader {
public:
    explicit Reader(HWND list) : list_(list)
    {
        DWORD processId = 0;
        GetWindowThreadProcessId(list, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (process_)
            remote_ = VirtualAllocEx(process_, nullptr, sizeof(LVITEMW) + sizeof text_, MEM_COMMIT | MEM_RESERVE,
                                     PAGE_READWRITE);
    }
    ~Reader()
    {
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The line's text as UTF-8, or "<unreadable>"; of the column given, in a list of several.
    std::string line(std::size_t index, int column = 0)
    {
        if (!remote_) return "<unreadable>";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
        item.cchTextMax = textLength;
        if (!WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr)) return "<unreadable>";
        const auto length = SendMessageW(list_, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(remote_));
        if (!ReadProcessMemory(process_, item.pszText, text_, sizeof text_, nullptr)) return "<unreadable>";
        return utf8(std::wstring(text_, static_cast<std::size_t>(length < 0 ? 0 : length)));
    }

    // The lines from `first` on, each ended by CR LF, as the log holds them.
    std::string text(std::size_t first = 0)
    {
        std::string joined;
        for (std::size_t index = first, count = lineCount(list_); index < count; ++index)
            joined += line(index) + "\r\n";
        return joined;
    }

private:
    static constexpr int textLength = 4096;
    HWND list_;
    HANDLE process_ = nullptr;
    void* remote_ = nullptr;
    wchar_t text_[textLength] = {};
};

}  // namespace logwindow
