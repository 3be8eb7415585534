// Profile files on disk through the Win32 file calls, in the ANSI code page, replaced without ever
// leaving a profile half written or taking from it what the old file had.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "careful_replace.h"
#include "profile_store.h"

class ProfileStoreWin32 : public ProfileStore {
public:
    ProfileStoreWin32();
    explicit ProfileStoreWin32(WriteStep writeStep);

    // Shares the file with every other program that holds it open. Lines without a byte-order
    // mark are in the ANSI code page, the one profiles have always been written in.
    std::vector<std::string> read(const std::string& path) override;
    // Raises LineNotHeld when the ANSI code page cannot hold a character, or the profile's bytes
    // would start as a byte-order mark, before anything is written; then replaces the file as
    // replaceFile does.
    void write(const std::string& path, const std::string& content) override;

private:
    WriteStep writeStep_;
};
