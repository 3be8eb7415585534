// Profile files on disk through the Win32 file calls, in the ANSI code page, replaced only once a
// new copy is complete.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "file_handle.h"
#include "profile_store.h"

class ProfileStoreWin32 : public ProfileStore {
public:
    // Puts all of bytes into the open file or raises Failure. Tests put one in that fails part-way.
    using WriteStep = std::function<void(HANDLE file, const std::string& bytes)>;

    ProfileStoreWin32();
    explicit ProfileStoreWin32(WriteStep writeStep);

    // Converts from the ANSI code page, the one profiles have always been written in.
    std::string read(const std::string& path) override;
    // Raises LineNotHeld when the ANSI code page cannot hold a character, before anything is written.
    // The content goes to a new file beside the old one, flushed and closed, which then takes the
    // old one's place with its attributes and permissions, as ReplaceFile does on Windows. A
    // read-only profile or a folder in its place is refused as access denied. On any failure the
    // old profile is as it was and no new file is left behind.
    void write(const std::string& path, const std::string& content) override;

private:
    WriteStep writeStep_;
};

// Puts the bytes in the file's place as write does a profile's, for any file that must never be
// left torn or lost.
void replaceFile(const std::string& path, const std::string& bytes,
                 const ProfileStoreWin32::WriteStep& writeStep = writeAll);
