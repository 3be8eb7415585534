// Profile files through the Win32 file calls, replaced by the careful replace.
#include "profile_store_win32.h"

#include <utility>
#include <vector>

#include "careful_replace.h"
#include "code_page.h"
#include "file_handle.h"
#include "profile_encoding.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

Failure lastFailure() { return win32Failure(GetLastError()); }


}  // namespace

// Without a step of the caller's own, writeAll is the one that write() hands to replaceFile.
ProfileStoreWin32::ProfileStoreWin32() : writeStep_(writeAll) {}

ProfileStoreWin32::ProfileStoreWin32(WriteStep writeStep) : writeStep_(std::move(writeStep)) {}

std::vector<std::string> ProfileStoreWin32::read(const std::string& path)
{
    // OPEN_EXISTING makes a missing profile fail here instead of creating an empty one.
    FileHandle file(diskFile(
        CreateFileW(widen(path).c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    const std::string bytes = readProfileBytes([&file](char* buffer, std::size_t size) {
        DWORD got = 0;
        // At the end of the file ReadFile succeeds with got at 0, so the end reaches
        // readProfileBytes as a zero count and only a real error throws.
        if (!ReadFile(file.get(), buffer, static_cast<DWORD>(size), &got, nullptr)) throw lastFailure();
        return static_cast<std::size_t>(got);
    });
    file.close();
    return profileFromBytes(bytes);
}

void ProfileStoreWin32::write(const std::string& path, const std::string& content)
{
    const std::string bytes = ansiProfile(content);
    // Counts the converted bytes, which can differ in number from content.size(); exactly
    // profileByteLimit bytes still pass.
    if (bytes.size() > profileByteLimit) throw ownFailure(profileTooLarge);
    replaceFile(path, bytes, writeStep_);
}
