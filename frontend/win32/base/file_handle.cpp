#include "file_handle.h"

#include <utility>

#include "failure.h"
#include "win32_failure.h"

FileHandle::FileHandle(HANDLE handle) : handle_(handle)
{
    if (handle_ == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
}

FileHandle::~FileHandle()
{
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

void FileHandle::close()
{
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) throw win32Failure(GetLastError());
}

HANDLE diskFile(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_DISK) return handle;
    CloseHandle(handle);
    throw ownFailure(notDiskFile);
}

void writeAll(HANDLE file, const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
        if (!WriteFile(file, data, chunk, &written, nullptr)) throw win32Failure(GetLastError());
        if (written == 0) throw win32Failure(ERROR_WRITE_FAULT);
        data += written;
        left -= written;
    }
}

std::string readAll(HANDLE file)
{
    std::string bytes;
    char piece[65536];
    for (DWORD got = 0;; bytes.append(piece, got)) {
        if (!ReadFile(file, piece, sizeof piece, &got, nullptr)) throw win32Failure(GetLastError());
        if (got == 0) return bytes;
    }
}
