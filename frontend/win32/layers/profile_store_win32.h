// Profile files on disk through the Win32 file calls, in the ANSI code page, replaced without ever
// leaving a profile half written or taking from it what the old file had.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "file_handle.h"
#include "profile_store.h"

class ProfileStoreWin32 : public ProfileStore {
public:
    // Puts all of bytes into the open file or raises Failure. Tests put one in that fails part-way.
    using WriteStep = std::function<void(HANDLE file, const std::string& bytes)>;

    ProfileStoreWin32();
    explicit ProfileStoreWin32(WriteStep writeStep);

    // Shares the file with every other program that holds it open. Lines without a byte-order
    // mark are in the ANSI code page, the one profiles have always been written in.
    std::vector<std::string> read(const std::string& path) override;
    // Raises LineNotHeld when the ANSI code page cannot hold a character, or the profile's bytes
    // would start as a byte-order mark, before anything is written.
    // A new profile, and one whose successor keeps all it had (a plain file of one link, its
    // attributes, owner and permissions), is written to a new file beside it that then takes its
    // place; any other, and one in a folder that takes no new file, is rewritten in place and given
    // its old bytes back when the write fails. A read-only profile or a folder in its place is
    // refused as access denied. On any failure the old profile is as it was and no new file is left.
    void write(const std::string& path, const std::string& content) override;

private:
    WriteStep writeStep_;
};

// Puts the bytes in the file's place as write does a profile's, for any file that must never be
// left torn or lost.
void replaceFile(const std::string& path, const std::string& bytes,
                 const ProfileStoreWin32::WriteStep& writeStep = writeAll);
