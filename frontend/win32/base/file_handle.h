// A file handle that is closed on every way out of the code that opened it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

// Every other opener may read, write and delete the file too: Dovra's files are opened for a moment
// and must never make another program's open fail.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class FileHandle {
public:
    // Raises the last error when the handle is INVALID_HANDLE_VALUE, so an open reads as one line.
    explicit FileHandle(HANDLE handle);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }

    // Closing can report a write that the system held back, so its result counts here.
    void close();

private:
    HANDLE handle_;
};

// A claim on a name held through a named object (a mutex, a mapping), given up when it goes.
struct CloseClaim {
    void operator()(HANDLE claim) const { CloseHandle(claim); }
};
using Claim = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseClaim>;

// The handle of an opened file on disk, to be given to FileHandle. What is not one, a device's or a
// pipe's that a read or write could keep waiting for good, is closed unread and raises
// ownFailure(notDiskFile); INVALID_HANDLE_VALUE is passed on for FileHandle to raise the last error.
HANDLE diskFile(HANDLE handle);

// Writes every byte, however many calls that takes, or raises.
void writeAll(HANDLE file, const std::string& bytes);

// Reads from where the file is to its end, or raises.
std::string readAll(HANDLE file);
