// Profile files on disk through the Win32 file calls, replaced only once a new copy is complete.
#include "profile_store_win32.h"

#include <utility>

#include "win32_failure.h"

namespace {

Failure lastFailure() { return win32Failure(GetLastError()); }

// Closes the file on every way out of a command.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle)
    {
        if (handle_ == INVALID_HANDLE_VALUE) throw lastFailure();
    }
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }

    // Closing can report a failed write that was held back, so its result counts.
    void close()
    {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        if (!CloseHandle(handle)) throw lastFailure();
    }

private:
    HANDLE handle_;
};

// The new copy of a profile: deleted again unless it took the old one's place.
class NewCopy {
public:
    explicit NewCopy(const std::string& folder)
    {
        char name[MAX_PATH] = {};
        if (!GetTempFileNameA(folder.c_str(), "pxf", 0, name)) throw lastFailure();
        path_ = name;
    }
    ~NewCopy()
    {
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    const std::string& path() const { return path_; }

    void replace(const std::string& target)
    {
        if (!MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw lastFailure();
        path_.clear();
    }

private:
    std::string path_;
};

std::string fullPath(const std::string& path)
{
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) throw lastFailure();
    std::string full(needed, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) throw lastFailure();
    full.resize(length);
    return full;
}

// The new copy must live in the profile's own folder: a move there replaces the old file in one
// step, which a move from another volume could not.
std::string folderOf(const std::string& full) { return full.substr(0, full.find_last_of('\\') + 1); }

}  // namespace

void writeAll(HANDLE file, const char* data, DWORD size)
{
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, size, &written, nullptr)) throw lastFailure();
        data += written;
        size -= written;
    }
}

ProfileStoreWin32::ProfileStoreWin32() : writeStep_(writeAll) {}

ProfileStoreWin32::ProfileStoreWin32(WriteStep writeStep) : writeStep_(std::move(writeStep)) {}

std::string ProfileStoreWin32::read(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    do {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) throw lastFailure();
        content.append(buffer, got);
    } while (got > 0);
    file.close();
    return content;
}

void ProfileStoreWin32::write(const std::string& path, const std::string& content)
{
    const std::string target = fullPath(path);
    NewCopy copy(folderOf(target));
    {
        FileHandle file(CreateFileA(copy.path().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        writeStep_(file.get(), content.data(), static_cast<DWORD>(content.size()));
        if (!FlushFileBuffers(file.get())) throw lastFailure();
        file.close();
    }
    copy.replace(target);
}
