// Wine's ReplaceFileW is not used: it drops the replaced file's attributes, leaves its temporary
// files behind when it fails, and puts a file in the place of a folder. What it keeps on Windows
// is handed on here.
#include "profile_store_win32.h"

#include <optional>
#include <utility>
#include <vector>

#include "code_page.h"
#include "file_handle.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

Failure lastFailure() { return win32Failure(GetLastError()); }

// The profile in the ANSI code page, line by line, so that a refusal can say which text it was.
std::string ansiProfile(const std::string& content)
{
    std::string bytes;
    int line = 1;
    for (std::size_t start = 0; start < content.size(); ++line) {
        const std::size_t lineEnd = content.find('\n', start);
        const std::size_t next = lineEnd == std::string::npos ? content.size() : lineEnd + 1;
        const auto converted = toCodePage(CP_ACP, content.substr(start, next - start));
        if (!converted) throw LineNotHeld(line);
        bytes += *converted;
        start = next;
    }
    return bytes;
}

// The attributes SetFileAttributes takes; the others belong to how the file is stored.
constexpr DWORD settableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                     FILE_ATTRIBUTE_TEMPORARY;

// What a replaced profile hands on to its successor.
struct OldProfile {
    DWORD attributes;
    std::vector<char> permissions;  // a self-relative security descriptor holding the DACL
};

std::vector<char> permissionsOf(const std::wstring& file)
{
    DWORD needed = 0;
    GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) throw lastFailure();
    std::vector<char> descriptor(needed);
    if (!GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
        throw lastFailure();
    return descriptor;
}

// Nothing when there is no profile yet. Opening it for deletion, as a replace does, fails while
// another program holds it without sharing; a folder or a read-only file is refused as Windows
// refuses to replace it, which Wine's MoveFileEx does not.
std::optional<OldProfile> oldProfile(const std::wstring& target)
{
    const HANDLE handle = CreateFileW(target.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return std::nullopt;
    FileHandle file(handle);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) throw lastFailure();
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        throw win32Failure(ERROR_ACCESS_DENIED);
    file.close();
    return OldProfile{information.dwFileAttributes, permissionsOf(target)};
}

constexpr DWORD maxNameAttempts = 1000;

// The new copy of a profile: deleted again unless it took the old one's place.
class NewCopy {
public:
    // Made here with CREATE_NEW rather than by GetTempFileName, which under Wine reports a name
    // it could not create (on a read-only drive) as made, hiding the real error.
    explicit NewCopy(const std::wstring& folder)
    {
        const DWORD seed = GetCurrentProcessId() * 0x10000 + GetTickCount();
        for (DWORD attempt = 0;; ++attempt) {
            const std::wstring path = folder + L"pxf" + std::to_wstring((seed + attempt) % 0x100000) + L".tmp";
            const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (created != INVALID_HANDLE_VALUE) {
                CloseHandle(created);
                path_ = path;
                return;
            }
            if (GetLastError() != ERROR_FILE_EXISTS || attempt == maxNameAttempts) throw lastFailure();
        }
    }
    ~NewCopy()
    {
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    const std::wstring& path() const { return path_; }

    void inherit(const OldProfile& old)
    {
        if (!SetFileSecurityW(path_.c_str(), DACL_SECURITY_INFORMATION,
                              const_cast<char*>(old.permissions.data())))
            throw lastFailure();
        const DWORD attributes = old.attributes & settableAttributes;
        if (!SetFileAttributesW(path_.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL)) throw lastFailure();
    }

    void moveTo(const std::wstring& target, DWORD flags)
    {
        if (!MoveFileExW(path_.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH)) throw lastFailure();
        path_.clear();
    }

private:
    std::wstring path_;
};

// The new copy must live in the profile's own folder: a move there replaces the old file in one
// step, which a move from another volume could not.
std::wstring folderOf(const std::wstring& full) { return full.substr(0, full.find_last_of(L'\\') + 1); }

}  // namespace

ProfileStoreWin32::ProfileStoreWin32() : writeStep_(writeAll) {}

ProfileStoreWin32::ProfileStoreWin32(WriteStep writeStep) : writeStep_(std::move(writeStep)) {}

std::string ProfileStoreWin32::read(const std::string& path)
{
    FileHandle file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string bytes = readProfileBytes([&file](char* buffer, std::size_t size) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, static_cast<DWORD>(size), &got, nullptr)) throw lastFailure();
        return static_cast<std::size_t>(got);
    });
    file.close();
    return fromCodePage(CP_ACP, bytes);
}

void ProfileStoreWin32::write(const std::string& path, const std::string& content)
{
    const std::string bytes = ansiProfile(content);
    if (bytes.size() > profileByteLimit) throw ownFailure(profileTooLarge);
    replaceFile(path, bytes, writeStep_);
}

void replaceFile(const std::string& path, const std::string& bytes, const ProfileStoreWin32::WriteStep& writeStep)
{
    const std::wstring target = fullPath(widen(path));
    const std::optional<OldProfile> old = oldProfile(target);
    NewCopy copy(folderOf(target));
    {
        FileHandle file(CreateFileW(copy.path().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        writeStep(file.get(), bytes);
        if (!FlushFileBuffers(file.get())) throw lastFailure();
        file.close();
    }
    if (old) copy.inherit(*old);
    copy.moveTo(target, old ? MOVEFILE_REPLACE_EXISTING : 0);
}
