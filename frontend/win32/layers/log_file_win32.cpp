// The log is appended to in place; only its trim rewrites it, through the replace that profiles use.
#include "log_file_win32.h"

#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>

#include "careful_replace.h"
#include "code_page.h"
#include "device_names.h"
#include "file_handle.h"
#include "system_library.h"
#include "system_strings.h"
#include "transfer_log.h"
#include "win32_failure.h"

namespace {

std::wstring localAppData()
{
    if (const auto named = environmentVariable(L"LOCALAPPDATA"); named && !named->empty()) return *named;
    // Only when the variable is missing, which it never is on a usual system: neither shell32 nor
    // ole32, whose memory the folder's name comes in, is loaded at start for it.
    const auto knownFolderPath = DOVRA_SYSTEM_FUNCTION_OF(loadSystemLibrary("shell32.dll"), SHGetKnownFolderPath);
    const auto taskMemFree = DOVRA_SYSTEM_FUNCTION_OF(loadSystemLibrary("ole32.dll"), CoTaskMemFree);
    if (!knownFolderPath || !taskMemFree) throw win32Failure(ERROR_PROC_NOT_FOUND);
    wchar_t* found = nullptr;
    const HRESULT result = knownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &found);
    const std::unique_ptr<wchar_t, decltype(taskMemFree)> owned(found, taskMemFree);
    if (FAILED(result)) throw win32Failure(static_cast<DWORD>(result));
    return found;
}

std::wstring withSeparator(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

constexpr const wchar_t* fileName = L"\\Dovra.log";

std::wstring logFolderIn(const std::wstring& base)
{
    return withSeparator(base) + L"Dovra";
}

void makeFolder(const std::wstring& folder)
{
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw win32Failure(GetLastError());
}


LARGE_INTEGER at(ULONGLONG offset)
{
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return position;
}

void moveTo(HANDLE file, ULONGLONG offset)
{
    if (!SetFilePointerEx(file, at(offset), nullptr, FILE_BEGIN)) throw win32Failure(GetLastError());
}

// What a failed write left past the old end goes; nothing more can be done when even that fails,
// and the failure that started it is the one the user hears of.
void cutBack(HANDLE file, ULONGLONG oldEnd)
{
    if (SetFilePointerEx(file, at(oldEnd), nullptr, FILE_BEGIN)) SetEndOfFile(file);
}

// A file that another program, or a torn write of old, left without a line end at its end.
bool endsMidLine(HANDLE file, ULONGLONG end)
{
    if (end == 0) return false;
    moveTo(file, end - 1);
    char last = 0;
    DWORD got = 0;
    if (!ReadFile(file, &last, 1, &got, nullptr)) throw win32Failure(GetLastError());
    return got == 1 && last != '\n';
}

// Where the file ended before, and where it ends now.
struct Appended {
    ULONGLONG oldEnd;
    ULONGLONG newEnd;
};

// The entry goes at the file's end, on a line of its own, whole or not at all: a write that fails
// part-way, on a full disk, is cut back to the old end, so that the next entry finds the file as it
// was. The log's lock keeps every other Dovra from appending meanwhile.
Appended appendTo(const std::wstring& path, const std::string& entry)
{
    FileHandle file(diskFile(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr)));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) throw win32Failure(GetLastError());
    const auto oldEnd = static_cast<ULONGLONG>(size.QuadPart);
    const std::string bytes = (endsMidLine(file.get(), oldEnd) ? "\r\n" : "") + entry;
    try {
        moveTo(file.get(), oldEnd);
        writeAll(file.get(), bytes);
    } catch (const Failure&) {
        cutBack(file.get(), oldEnd);
        throw;
    }
    file.close();
    return {oldEnd, oldEnd + bytes.size()};
}

std::string wholeFile(const std::wstring& path)
{
    FileHandle file(
        diskFile(CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    std::string bytes = readAll(file.get());
    file.close();
    return bytes;
}

// Appending and trimming are one step across every Dovra that writes the file: an entry appended
// while another instance trims would go with the file the trim replaces, or meet the trim's
// handles. The lock is named after the path, which is the same for every window of one user.
class LogLock {
public:
    explicit LogLock(const std::wstring& path) : mutex_(CreateMutexW(nullptr, FALSE, lockName(path).c_str()))
    {
        if (!mutex_) throw win32Failure(GetLastError());
        const DWORD waited = WaitForSingleObject(mutex_, lockWaitMs);
        owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~LogLock()
    {
        if (owned_) ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

private:
    // Another instance that holds the lock longer is stuck; the entry is then written regardless.
    static constexpr DWORD lockWaitMs = 5000;

    // Object names may hold no backslash, and the file system ignores the letter case.
    static std::wstring lockName(std::wstring path)
    {
        CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
        std::replace(path.begin(), path.end(), L'\\', L'/');
        return L"Local\\Dovra-log-" + path;
    }

    HANDLE mutex_;
    bool owned_ = false;
};

}  // namespace

std::wstring logFilePath()
{
    return logFolderIn(localAppData()) + fileName;
}

void LogFileWin32::append(const std::string& entry)
{
    std::wstring path;
    try {
        const std::wstring base = localAppData();
        const std::wstring folder = logFolderIn(base);
        path = folder + fileName;
        // A variable that names a device would have the folder made, and the log written, on it.
        refuseDevice(narrow(base));
        makeFolder(folder);
        const LogLock lock(path);
        const Appended appended = appendTo(path, entry);
        if (appended.newEnd <= logFileBound) return;
        // A new file with the newer half takes the old one's place whole, so a crash on the way
        // leaves the old file or the new one, never a torn one. When that fails, the entry goes
        // again, so that the file is as it was and the entry, as the session is told, not kept.
        try {
            replaceFile(narrow(path), std::string(newerHalf(wholeFile(path))));
        } catch (const Failure&) {
            const HANDLE file =
                CreateFileW(path.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                cutBack(file, appended.oldEnd);
                CloseHandle(file);
            }
            throw;
        }
    } catch (const Failure& failure) {
        throw LogFileFailure(failure, narrow(path));
    }
}
