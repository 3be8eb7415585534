// A file's bytes read and put in place with the system's own calls, past the code under test, for
// the oracles and the set-ups of the Windows tests.
#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

// Read while others may hold the file open, even to delete it. A file that cannot be opened reads
// as a text that says so, which no expected content equals.
inline std::string fileBytes(const std::filesystem::path& file)
{
    const HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return "<cannot open: error " + std::to_string(GetLastError()) + ">";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(handle);
    return bytes;
}

// Exactly these bytes, in a new file or over an old one (CREATE_NEW: only a new one). A set-up that
// fails raises, so that no case runs on a file it did not make.
inline void putFile(const std::filesystem::path& file, const std::string& bytes, DWORD creation = CREATE_ALWAYS)
{
    const HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, creation,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (!error) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            error = GetLastError();
        else if (written != bytes.size())
            error = ERROR_WRITE_FAULT;
        if (!CloseHandle(handle) && !error) error = GetLastError();
    }
    if (error) throw std::runtime_error("cannot write " + file.string() + ": error " + std::to_string(error));
}
