// The careful replace. Wine's ReplaceFileW is not used: it drops the replaced file's attributes,
// leaves its temporary files behind when it fails, and puts a file in the place of a folder. Like
// careful editors, it replaces the file by a new copy only where the copy keeps all the old one
// had, and otherwise rewrites the file itself, holding on to its old bytes.
#include "careful_replace.h"

#include <optional>
#include <vector>

#include "code_page.h"
#include "file_handle.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

Failure lastFailure() { return win32Failure(GetLastError()); }

// The attributes SetFileAttributes takes; the others belong to how the file is stored.
constexpr DWORD settableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                     FILE_ATTRIBUTE_TEMPORARY;

// The entry at the replaced file's name itself, not what a link there points at.
struct ReplacedEntry {
    DWORD attributes;
    DWORD links;
};

// Nothing when there is no file there yet. A folder or a read-only file is refused as Windows
// refuses to replace it; Wine, run as root, would write the read-only file.
std::optional<ReplacedEntry> replacedEntry(const std::wstring& target)
{
    const HANDLE handle = CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return std::nullopt;
    FileHandle file(diskFile(handle));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) throw lastFailure();
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        throw win32Failure(ERROR_ACCESS_DENIED);
    return ReplacedEntry{information.dwFileAttributes, information.nNumberOfLinks};
}

// Under Wine a file also has its host's mode, and a security descriptor given to a new file maps
// back to other mode bits (600 comes back 770): no new file can be shown to keep the old one's.
bool hostModeAtStake()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A link would be replaced by a file of its own, and a hard link split from its other names.
bool copyMayKeepAll(const ReplacedEntry& old)
{
    return !(old.attributes & FILE_ATTRIBUTE_REPARSE_POINT) && old.links == 1 && !hostModeAtStake();
}

constexpr SECURITY_INFORMATION ownerAndPermissions = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// A self-relative security descriptor; nothing when the system does not give it.
std::optional<std::vector<char>> securityOf(const std::wstring& file, SECURITY_INFORMATION what)
{
    DWORD needed = 0;
    GetFileSecurityW(file.c_str(), what, nullptr, 0, &needed);
    if (needed == 0) return std::nullopt;
    std::vector<char> descriptor(needed);
    if (!GetFileSecurityW(file.c_str(), what, descriptor.data(), needed, &needed)) return std::nullopt;
    return descriptor;
}

constexpr DWORD maxNameAttempts = 1000;

// The new copy of a file: deleted again unless it took the old one's place.
class NewCopy {
public:
    // Made here with CREATE_NEW rather than by GetTempFileName, which under Wine reports a name
    // it could not create (on a read-only drive) as made, hiding the real error.
    explicit NewCopy(const std::wstring& folder)
    {
        const DWORD seed = GetCurrentProcessId() * 0x10000 + GetTickCount();
        for (DWORD attempt = 0;; ++attempt) {
            const std::wstring path = folder + L"pxf" + widen(std::to_string((seed + attempt) % 0x100000)) + L".tmp";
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

    // Whether the copy now has all the old file had that a rename would not carry over.
    bool inherit(const std::wstring& old, const ReplacedEntry& entry)
    {
        const auto permissions = securityOf(old, DACL_SECURITY_INFORMATION);
        const DWORD attributes = entry.attributes & settableAttributes;
        if (!permissions ||
            !SetFileSecurityW(path_.c_str(), DACL_SECURITY_INFORMATION, const_cast<char*>(permissions->data())) ||
            !SetFileAttributesW(path_.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL))
            return false;
        const auto oldSecurity = securityOf(old, ownerAndPermissions);
        return oldSecurity && oldSecurity == securityOf(path_, ownerAndPermissions);
    }

    void moveTo(const std::wstring& target, DWORD flags)
    {
        if (!MoveFileExW(path_.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH)) throw lastFailure();
        path_.clear();
    }

private:
    std::wstring path_;
};

// The new copy must live in the replaced file's own folder: a move there replaces the old file in one
// step, which a move from another volume could not.
std::wstring folderOf(const std::wstring& full) { return full.substr(0, full.find_last_of(L'\\') + 1); }

void overwrite(HANDLE file, const std::string& bytes, const WriteStep& writeStep)
{
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) throw lastFailure();
    writeStep(file, bytes);
    if (!SetEndOfFile(file) || !FlushFileBuffers(file)) throw lastFailure();
}

void writeCopy(const std::wstring& copy, const std::string& bytes, const WriteStep& writeStep)
{
    FileHandle file(
        CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    writeStep(file.get(), bytes);
    if (!FlushFileBuffers(file.get())) throw lastFailure();
    file.close();
}

// False, with the old file untouched, when its folder takes no new file or the new one would not
// keep what the old one has.
bool replacedByCopy(const std::wstring& target, const ReplacedEntry& old, const std::string& bytes,
                    const WriteStep& writeStep)
{
    std::optional<NewCopy> copy;
    try {
        copy.emplace(folderOf(target));
    } catch (const Failure&) {
        return false;
    }
    writeCopy(copy->path(), bytes, writeStep);
    if (!copy->inherit(target, old)) return false;
    copy->moveTo(target, MOVEFILE_REPLACE_EXISTING);
    return true;
}

// The file is opened for writing before anything changes, so that a file another program holds
// or the user may not write is refused as it stands. A failed restore leaves nothing more to try:
// the user hears of the failure that started it.
void rewriteInPlace(const std::wstring& target, const std::string& bytes, const WriteStep& writeStep)
{
    FileHandle file(diskFile(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    const std::string oldBytes = readAll(file.get());
    try {
        overwrite(file.get(), bytes, writeStep);
    } catch (const Failure&) {
        try {
            overwrite(file.get(), oldBytes, writeAll);
        } catch (const Failure&) {
        }
        throw;
    }
    file.close();
}

}  // namespace

void replaceFile(const std::string& path, const std::string& bytes, const WriteStep& writeStep)
{
    const std::wstring target = fullPath(widen(path));
    const std::optional<ReplacedEntry> old = replacedEntry(target);
    if (!old) {
        NewCopy copy(folderOf(target));
        writeCopy(copy.path(), bytes, writeStep);
        copy.moveTo(target, 0);
    } else if (!copyMayKeepAll(*old) || !replacedByCopy(target, *old, bytes, writeStep)) {
        rewriteInPlace(target, bytes, writeStep);
    }
}
