// The profile commands' file dialog over the system's Open and Save As dialogs.
#include "file_dialog_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "system_library.h"
#include "win32_failure.h"

namespace {

// Room for the longest path the ANSI dialogs hand back.
constexpr DWORD fileNameCapacity = 32768;

// The command file is written to, and fetched databases land in, the current directory. The
// Open dialog may move it even with OFN_NOCHANGEDIR, so it is put back after every dialog.
class CurrentDirectoryKept {
public:
    CurrentDirectoryKept()
    {
        const DWORD needed = GetCurrentDirectoryA(0, nullptr);
        if (needed == 0) throw win32Failure(GetLastError());
        std::vector<char> buffer(needed);
        const DWORD length = GetCurrentDirectoryA(needed, buffer.data());
        if (length == 0 || length >= needed) throw win32Failure(GetLastError());
        directory_.assign(buffer.data(), length);
    }
    ~CurrentDirectoryKept() { SetCurrentDirectoryA(directory_.c_str()); }
    CurrentDirectoryKept(const CurrentDirectoryKept&) = delete;
    CurrentDirectoryKept& operator=(const CurrentDirectoryKept&) = delete;

private:
    std::string directory_;
};

// comdlg32 brings shell32 and much else with it: loaded when a dialog is first shown, so that
// starting the program does not pay for it.
struct CommonDialogs {
    decltype(&GetOpenFileNameA) open;
    decltype(&GetSaveFileNameA) save;
    decltype(&CommDlgExtendedError) extendedError;
};

const CommonDialogs& commonDialogs()
{
    static const CommonDialogs functions = [] {
        const HMODULE module = loadSystemLibrary("comdlg32.dll");
        return CommonDialogs{systemFunction<decltype(&GetOpenFileNameA)>(module, "GetOpenFileNameA"),
                             systemFunction<decltype(&GetSaveFileNameA)>(module, "GetSaveFileNameA"),
                             systemFunction<decltype(&CommDlgExtendedError)>(module, "CommDlgExtendedError")};
    }();
    if (!functions.open || !functions.save || !functions.extendedError)
        throw win32Failure(ERROR_PROC_NOT_FOUND);
    return functions;
}

Failure dialogFailure(DWORD error)
{
    return Failure(static_cast<long>(error), "The file dialog failed with error " + std::to_string(error));
}

}  // namespace

std::string dialogFilter(const std::string& barSeparated)
{
    std::string filter = barSeparated;
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.append(2, '\0');
    return filter;
}

FileDialogWin32::FileDialogWin32(HWND owner) : owner_(owner) {}

void FileDialogWin32::owner(HWND window) { owner_ = window; }

void FileDialogWin32::CancelError(bool raise) { cancelError_ = raise; }

void FileDialogWin32::Filter(const std::string& filter) { filter_ = filter; }

void FileDialogWin32::FilterIndex(int index) { filterIndex_ = index; }

void FileDialogWin32::ShowOpen() { show(false); }

void FileDialogWin32::ShowSave() { show(true); }

std::string FileDialogWin32::FileName() const { return fileName_; }

void FileDialogWin32::show(bool save)
{
    std::vector<char> file(fileNameCapacity, '\0');
    std::copy_n(fileName_.begin(), std::min<std::size_t>(fileName_.size(), file.size() - 1), file.begin());
    const std::string filter = dialogFilter(filter_);

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex_);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);

    const CommonDialogs& dialogs = commonDialogs();
    BOOL confirmed = FALSE;
    {
        CurrentDirectoryKept kept;
        confirmed = save ? dialogs.save(&dialog) : dialogs.open(&dialog);
    }
    if (confirmed) {
        fileName_ = file.data();
        return;
    }
    const DWORD error = dialogs.extendedError();
    if (error != 0) throw dialogFailure(error);
    if (cancelError_) throw ownFailure(dialogCancelled);
}
