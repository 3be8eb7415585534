// Profile files on disk through the Win32 file calls, replaced only once a new copy is complete.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "profile_store.h"

class ProfileStoreWin32 : public ProfileStore {
public:
    // Puts all of data into the open file or raises Failure. Tests put one in that fails part-way.
    using WriteStep = std::function<void(HANDLE file, const char* data, DWORD size)>;

    ProfileStoreWin32();
    explicit ProfileStoreWin32(WriteStep writeStep);

    std::string read(const std::string& path) override;
    // The content goes to a new file beside the old one, which it replaces only once complete and
    // closed; a write that fails part-way leaves the old profile as it was and no new file behind.
    void write(const std::string& path, const std::string& content) override;

private:
    WriteStep writeStep_;
};

// The write step Dovra uses: WriteFile until every byte is written.
void writeAll(HANDLE file, const char* data, DWORD size);
