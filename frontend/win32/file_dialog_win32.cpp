#include "file_dialog_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "code_page.h"
#include "messages.h"
#include "system_library.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

// Room for the longest path the system takes, in characters.
constexpr DWORD fileNameCapacity = 32768;

// comdlg32 brings shell32 and much else with it: loaded when a dialog is first shown, so that
// starting the program does not pay for it.
struct CommonDialogs {
    decltype(&GetOpenFileNameW) open;
    decltype(&GetSaveFileNameW) save;
    decltype(&CommDlgExtendedError) extendedError;
};

const CommonDialogs& commonDialogs()
{
    static const CommonDialogs functions = [] {
        const HMODULE module = loadSystemLibrary("comdlg32.dll");
        return CommonDialogs{systemFunction<decltype(&GetOpenFileNameW)>(module, "GetOpenFileNameW"),
                             systemFunction<decltype(&GetSaveFileNameW)>(module, "GetSaveFileNameW"),
                             systemFunction<decltype(&CommDlgExtendedError)>(module, "CommDlgExtendedError")};
    }();
    if (!functions.open || !functions.save || !functions.extendedError)
        throw win32Failure(ERROR_PROC_NOT_FOUND);
    return functions;
}

Failure dialogFailure(DWORD error)
{
    return Failure(static_cast<long>(error), text::fileDialogFailed + std::to_string(error));
}

}  // namespace

std::string dialogFilter(const std::string& barSeparated)
{
    std::string filter = barSeparated;
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.append(2, '\0');
    return filter;
}

void FileDialogWin32::owner(HWND window) { owner_ = window; }

void FileDialogWin32::CancelError(bool raise) { cancelError_ = raise; }

void FileDialogWin32::Filter(const std::string& filter) { filter_ = filter; }

void FileDialogWin32::FilterIndex(int index) { filterIndex_ = index; }

void FileDialogWin32::DefaultExt(const std::string& extension) { defaultExt_ = extension; }

void FileDialogWin32::ShowOpen() { show(false); }

void FileDialogWin32::ShowSave() { show(true); }

std::string FileDialogWin32::FileName() const { return fileName_; }

void FileDialogWin32::FileName(const std::string& path) { fileName_ = path; }

// The command file is written to, and fetched databases land in, the current directory. The
// Open dialog may move it even with OFN_NOCHANGEDIR, so it is put back after every dialog.
void FileDialogWin32::show(bool save)
{
    const std::wstring name = widen(fileName_);
    std::vector<wchar_t> file(fileNameCapacity, L'\0');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), file.size() - 1), file.begin());
    const std::wstring filter = widen(dialogFilter(filter_));
    const std::wstring defaultExt = widen(defaultExt_);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex_);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);

    const CommonDialogs& dialogs = commonDialogs();
    const std::wstring kept = currentDirectory();
    const BOOL confirmed = save ? dialogs.save(&dialog) : dialogs.open(&dialog);
    setCurrentDirectory(kept);
    if (confirmed) {
        fileName_ = narrow(file.data());
        return;
    }
    const DWORD error = dialogs.extendedError();
    if (error != 0) throw dialogFailure(error);
    if (cancelError_) throw ownFailure(dialogCancelled);
}
