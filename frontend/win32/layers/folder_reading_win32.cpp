#include "folder_reading_win32.h"

#include <utility>

#include "code_page.h"
#include "file_handle.h"
#include "uncaught.h"
#include "win32_failure.h"

namespace {

// A batch goes to the window this often while files are read, so that rows keep coming without the
// window being told of each file.
constexpr ULONGLONG handEveryMs = 30;

std::wstring inFolder(const std::wstring& folder, const std::wstring& name)
{
    return folder.ends_with(L'\\') ? folder + name : folder + L'\\' + name;
}

struct Listed {
    std::wstring name;
    std::string fileName;
};

// The folder's own files that may be rows; its subfolders are left out.
std::vector<Listed> listBackupFiles(const std::wstring& folder)
{
    std::vector<Listed> listed;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(inFolder(folder, L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string fileName = narrow(found.cFileName);
        if (folderEntry(fileName) != FolderEntry::Left) listed.push_back({found.cFileName, std::move(fileName)});
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) throw win32Failure(error);
    return listed;
}

// Only the header is read: the record list is checked against the file's size, never followed.
FolderFile readBackupFile(const std::wstring& path, std::string fileName)
{
    FolderFile file{std::move(fileName), 0, std::nullopt, {}, {}};
    try {
        const FileHandle handle(
            diskFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle.get(), &size)) throw win32Failure(GetLastError());
        file.size = static_cast<std::uint64_t>(size.QuadPart);
        std::string bytes(databaseHeaderSize, '\0');
        std::size_t have = 0;
        while (have < bytes.size()) {
            DWORD read = 0;
            if (!ReadFile(handle.get(), bytes.data() + have, static_cast<DWORD>(bytes.size() - have), &read, nullptr))
                throw win32Failure(GetLastError());
            if (read == 0) break;
            have += read;
        }
        bytes.resize(have);
        HeaderReading reading = readDatabaseHeader(bytes, file.size);
        if (reading.header) file.databaseName = fromCodePage(organizerCodePage(), reading.header->nameBytes);
        file.header = std::move(reading.header);
        file.problem = std::move(reading.problem);
    } catch (...) {
        file.header.reset();
        file.problem = notReadProblem(failureOf(std::current_exception()));
    }
    return file;
}

}  // namespace

UINT organizerCodePage()
{
    return GetACP() == 932 ? 932 : 1252;
}

// Held for as long as the scope lasts.
class HeldLock {
public:
    explicit HeldLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~HeldLock() { ReleaseSRWLockExclusive(&lock_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    SRWLOCK& lock_;
};

FolderReadingWin32::FolderReadingWin32(const std::string& folder, HWND window, UINT message)
    : folder_(widen(folder)), window_(window), message_(message)
{
    thread_ = CreateThread(nullptr, 0, threadStart, this, 0, nullptr);
    if (!thread_) throw win32Failure(GetLastError());
}

FolderReadingWin32::~FolderReadingWin32()
{
    stopping_ = true;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
}

DWORD WINAPI FolderReadingWin32::threadStart(void* reading)
{
    static_cast<FolderReadingWin32*>(reading)->run();
    return 0;
}

FolderBatch FolderReadingWin32::take()
{
    const HeldLock held(lock_);
    told_ = false;
    return std::exchange(waiting_, FolderBatch{waiting_.total, {}, waiting_.finished});
}

void FolderReadingWin32::hand(std::optional<std::size_t> total, std::vector<FolderFile> files, bool finished)
{
    const HeldLock held(lock_);
    if (total) waiting_.total = total;
    for (FolderFile& file : files) waiting_.files.push_back(std::move(file));
    waiting_.finished = finished;
    if (told_) return;
    told_ = PostMessageW(window_, message_, 0, 0) != FALSE;
}

// Whatever fails here ends the reading with what was read; a folder that cannot be listed has no
// rows, as an empty one.
void FolderReadingWin32::run()
{
    std::vector<Listed> listed;
    try {
        listed = listBackupFiles(folder_);
    } catch (...) {
        hand(0, {}, true);
        return;
    }
    hand(listed.size(), {}, false);
    std::vector<FolderFile> read;
    ULONGLONG handed = GetTickCount64();
    bool anyHanded = false;
    for (Listed& entry : listed) {
        if (stopping_) return;
        try {
            read.push_back(readBackupFile(inFolder(folder_, entry.name), std::move(entry.fileName)));
        } catch (...) {
            // Only memory can run out here; the file is left out.
        }
        // The first file goes at once, so that the window shows a row as soon as there is one.
        if (anyHanded && GetTickCount64() - handed < handEveryMs) continue;
        hand(std::nullopt, std::exchange(read, {}), false);
        handed = GetTickCount64();
        anyHanded = true;
    }
    hand(std::nullopt, std::move(read), true);
}
