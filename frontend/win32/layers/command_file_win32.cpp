// Under Wine a host's symbolic link shows no reparse point, whatever the flags of the open: the
// handle is on the link's target, and only the name the system gives that handle tells where it is.
#include "command_file_win32.h"

#include <cwchar>
#include <optional>
#include <utility>

#include "code_page.h"
#include "file_handle.h"
#include "hex_text.h"
#include "shell.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

constexpr const wchar_t* namePrefix = L"p$xfer~.";
constexpr const wchar_t* nameSuffix = L".bat";
constexpr int lastNumber = 1001;  // the shared name, then a thousand numbered ones

// Number 1 is the shared name.
std::wstring commandFileName(int number)
{
    if (number == 1) return std::wstring(namePrefix) + L"bat";
    return namePrefix + widen(std::to_string(number)) + nameSuffix;
}

bool sameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The number of a numbered name, or nothing for any other.
std::optional<int> numberOf(const std::wstring& name)
{
    const std::size_t prefix = std::wcslen(namePrefix);
    const std::size_t suffix = std::wcslen(nameSuffix);
    if (name.size() <= prefix + suffix || name.size() > prefix + suffix + 4) return std::nullopt;
    const std::wstring digits = name.substr(prefix, name.size() - prefix - suffix);
    if (digits.find_first_not_of(L"0123456789") != std::wstring::npos) return std::nullopt;
    const int number = std::stoi(digits);
    if (number < 2 || number > lastNumber || !sameName(name, commandFileName(number))) return std::nullopt;
    return number;
}

BY_HANDLE_FILE_INFORMATION factsOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!GetFileInformationByHandle(handle, &facts)) throw win32Failure(GetLastError());
    return facts;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& facts)
{
    return {facts.dwVolumeSerialNumber, facts.nFileIndexHigh, facts.nFileIndexLow};
}

FileIdentity folderIdentity(const std::wstring& folder)
{
    const FileHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return identityOf(factsOf(handle.get()));
}

// The claim is named after where the file is, not after how its path is spelled. Object names
// may hold no backslash, and the file system ignores the name's letter case.
std::wstring claimName(const FileIdentity& folder, const std::wstring& name)
{
    std::wstring upper = name;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return L"Local\\Dovra-command-file-" +
           widen(hexText(folder.volume, 8) + "-" + hexText(folder.indexHigh, 8) + hexText(folder.indexLow, 8)) +
           L"-" + upper;
}

// Whether the name in the folder is reached on the handle with no link on the way: Wine names the
// handle after a symbolic link's target. A system that cannot name it leaves the attributes to tell.
bool reachedDirectly(HANDLE handle, const FileIdentity& folder, const std::wstring& name)
{
    std::wstring path;
    try {
        path = finalPath(handle);
    } catch (const Failure&) {
        return true;
    }
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos || !sameName(path.substr(slash + 1), name)) return false;
    std::wstring parent = path.substr(0, slash);
    if (!parent.empty() && parent.back() == L':') parent += L'\\';
    return folderIdentity(parent) == folder;
}

// What has the name is the folder's own plain entry: no link or other reparse point, and one name.
bool isPlainEntry(HANDLE handle, const FileIdentity& folder, const std::wstring& name)
{
    const BY_HANDLE_FILE_INFORMATION facts = factsOf(handle);
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    if (facts.nNumberOfLinks > 1) return false;
    return reachedDirectly(handle, folder, name);
}

void markForDeletion(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
        throw win32Failure(GetLastError());
}

// What has the name, opened without following a link and shared with no one, or nothing when it is
// gone or another program has it open.
std::optional<HANDLE> openUnshared(const std::wstring& name, DWORD access)
{
    const HANDLE handle = CreateFileW(name.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return std::nullopt;
    throw win32Failure(error);
}

// An entry that cannot be opened for writing is reported, unless it is not the folder's to begin
// with (a link to a file that may not be written): then it is passed over like any link.
void refuseUnwritable(DWORD error, const FileIdentity& folder, const std::wstring& name)
{
    const HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw win32Failure(error);
    const FileHandle entry(handle);
    if (isPlainEntry(entry.get(), folder, name)) throw win32Failure(error);
}

// What has the name, opened to be written anew; nothing when it is not to be written: a link, or
// a file that another program has open.
std::optional<HANDLE> openToReplace(const FileIdentity& folder, const std::wstring& name)
{
    try {
        return openUnshared(name, GENERIC_WRITE | DELETE);
    } catch (const Failure& failure) {
        if (failure.number() != ERROR_ACCESS_DENIED) throw;
        refuseUnwritable(ERROR_ACCESS_DENIED, folder, name);
        return std::nullopt;
    }
}

// Best effort: the failure that made the file useless is the one to report.
void discard(FileHandle& file)
{
    try {
        markForDeletion(file.get());
    } catch (const Failure&) {
    }
}

// The identity of the file written under the name, or nothing when what has the name is not to be
// written: then it is left exactly as it was.
std::optional<FileIdentity> writeUnder(const FileIdentity& folder, const std::wstring& name, const std::string& bytes)
{
    const HANDLE created = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool replacing = created == INVALID_HANDLE_VALUE;
    std::optional<HANDLE> handle = created;
    if (replacing) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) throw win32Failure(error);
        handle = openToReplace(folder, name);
        if (!handle) return std::nullopt;
    }
    FileHandle file(*handle);
    if (replacing && !isPlainEntry(file.get(), folder, name)) return std::nullopt;
    const FileIdentity written = identityOf(factsOf(file.get()));
    try {
        if (replacing && !SetEndOfFile(file.get())) throw win32Failure(GetLastError());
        writeAll(file.get(), bytes);
    } catch (const Failure&) {
        discard(file);
        throw;
    }
    file.close();
    return written;
}

// Only a plain file of the folder goes, and only one that no program has open.
void removeLeftover(const FileIdentity& folder, const std::wstring& name)
{
    const auto handle = openUnshared(name, DELETE | FILE_READ_ATTRIBUTES);
    if (!handle) return;
    FileHandle file(*handle);
    if (isPlainEntry(file.get(), folder, name)) markForDeletion(file.get());
    file.close();
}

// The claim on the name, or none when another claim on it exists (or none can be made).
Claim claimIfFree(const FileIdentity& folder, const std::wstring& name)
{
    Claim claim(CreateMutexW(nullptr, FALSE, claimName(folder, name).c_str()));
    if (claim && GetLastError() == ERROR_ALREADY_EXISTS) claim.reset();
    return claim;
}

// A killed instance's numbered files go at the next write in their folder. A leftover that cannot
// go now is tried again then: the transfer does not depend on it.
void removeLeftovers(const FileIdentity& folder)
{
    WIN32_FIND_DATAW found;
    const std::wstring pattern = std::wstring(namePrefix) + L"*" + nameSuffix;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (!numberOf(name)) continue;
        const Claim claim = claimIfFree(folder, name);
        if (!claim) continue;
        try {
            removeLeftover(folder, name);
        } catch (const Failure&) {
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

CommandFileWin32 CommandFileWin32::write(const std::string& content)
{
    std::wstring folder;
    std::wstring tried = commandFileName(1);
    try {
        folder = currentDirectory();
        const auto bytes = toCodePage(CP_OEMCP, content);
        if (!bytes) throw win32Failure(ERROR_NO_UNICODE_TRANSLATION);
        const FileIdentity where = folderIdentity(folder);
        removeLeftovers(where);
        for (int number = 1; number <= lastNumber; ++number) {
            tried = commandFileName(number);
            Claim claim = claimIfFree(where, tried);
            if (!claim) continue;
            const auto written = writeUnder(where, tried, *bytes);
            if (written) return CommandFileWin32(narrow(tried), fullPath(tried), *written, std::move(claim));
        }
        throw win32Failure(ERROR_FILE_EXISTS);
    } catch (const Failure& failure) {
        throw CommandFileFailure(failure, narrow(tried), narrow(folder));
    }
}

std::optional<CommandFileWin32> CommandFileWin32::asFound(const std::string& name)
{
    const std::wstring path = fullPath(widen(name));
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const FileHandle file(handle);
    const BY_HANDLE_FILE_INFORMATION facts = factsOf(file.get());
    if ((facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || facts.nNumberOfLinks > 1) return std::nullopt;
    return CommandFileWin32(name, path, identityOf(facts), Claim());
}

CommandFileWin32::CommandFileWin32(std::string name, std::wstring fullPath, FileIdentity identity, Claim claim)
    : name_(std::move(name)), fullPath_(std::move(fullPath)), identity_(identity), claim_(std::move(claim))
{
}

void CommandFileWin32::shareClaimWith(HANDLE process) const
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), claim_.get(), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

void CommandFileWin32::remove() const
{
    const HANDLE handle = CreateFileW(fullPath_.c_str(), DELETE | FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        throw win32Failure(error);
    }
    FileHandle file(handle);
    const BY_HANDLE_FILE_INFORMATION facts = factsOf(file.get());
    if (identityOf(facts) != identity_ || (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    markForDeletion(file.get());
    file.close();
}
