// A file handle that is closed on every way out of the code that opened it.
#pragma once

#include <windows.h>

#include <string>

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

// The handle of an opened file on disk, to be given to FileHandle. What is not one, a device's or a
// pipe's that a read or write could keep waiting for good, is closed unread and raises
// ownFailure(notDiskFile); INVALID_HANDLE_VALUE is passed on for FileHandle to raise the last error.
HANDLE diskFile(HANDLE handle);

// Writes every byte, however many calls that takes, or raises.
void writeAll(HANDLE file, const std::string& bytes);

// Reads from where the file is to its end, or raises.
std::string readAll(HANDLE file);
