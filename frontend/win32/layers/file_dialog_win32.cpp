// The Open and Save As dialogs of comdlg32, loaded when first asked for.
#include "file_dialog_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "code_page.h"
#include "failure.h"
#include "system_library.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

// Room for the longest path the system takes, in characters.
constexpr DWORD fileNameCapacity = 32768;

// comdlg32 brings shell32 and much else with it: loaded when a dialog is first shown, so that
// starting the program does not pay for it.
struct CommonDialogs {
    HMODULE module = loadSystemLibrary("comdlg32.dll");
    DOVRA_SYSTEM_FUNCTION(module, open, GetOpenFileNameW);
    DOVRA_SYSTEM_FUNCTION(module, save, GetSaveFileNameW);
    DOVRA_SYSTEM_FUNCTION(module, extendedError, CommDlgExtendedError);
};

const CommonDialogs& commonDialogs()
{
    const CommonDialogs& functions = loadedOnce<CommonDialogs>();
    if (!functions.open || !functions.save || !functions.extendedError)
        throw win32Failure(ERROR_PROC_NOT_FOUND);
    return functions;
}

// A dialog for one file gives its path up to the first NUL.
std::optional<std::string> onePath(const std::optional<std::wstring>& confirmed)
{
    return confirmed ? std::optional(narrow(confirmed->c_str())) : std::nullopt;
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

std::optional<std::string> FileDialogWin32::askToOpen(const FileChoice& choice)
{
    return onePath(ask(choice, Ask::Open));
}

std::optional<std::string> FileDialogWin32::askToSave(const FileChoice& choice)
{
    return onePath(ask(choice, Ask::Save));
}

// One file comes as its whole path; several as their folder and then their names.
std::optional<std::vector<std::string>> FileDialogWin32::askForFiles(const FileChoice& choice,
                                                                     const std::string& startIn)
{
    const auto chosen = ask(choice, Ask::Several, startIn);
    if (!chosen) return std::nullopt;
    std::vector<std::wstring> parts;
    for (std::size_t at = 0; at < chosen->size() && (*chosen)[at] != L'\0';) {
        const std::size_t end = chosen->find(L'\0', at);
        parts.push_back(chosen->substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> paths;
    if (parts.size() == 1) paths.push_back(narrow(parts.front()));
    for (std::size_t index = 1; index < parts.size(); ++index)
        paths.push_back(narrow(parts.front() + (parts.front().ends_with(L'\\') ? L"" : L"\\") + parts[index]));
    return paths;
}

// The command file is written to, and fetched databases land in, the current directory. The
// Open dialog may move it even with OFN_NOCHANGEDIR, so it is put back after every dialog.
std::optional<std::wstring> FileDialogWin32::ask(const FileChoice& choice, Ask kind, const std::string& startIn)
{
    const bool save = kind == Ask::Save;
    const std::wstring initialFolder = widen(startIn);
    const std::wstring name = widen(choice.suggestedName);
    std::vector<wchar_t> file(fileNameCapacity, L'\0');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), file.size() - 1), file.begin());
    const std::wstring filter = widen(dialogFilter(choice.filter));
    const std::wstring defaultExtension = widen(choice.defaultExtension);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = choice.filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(choice.filterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST) |
                   (kind == Ask::Several ? OFN_ALLOWMULTISELECT : 0);

    const CommonDialogs& dialogs = commonDialogs();
    const std::wstring kept = currentDirectory();
    const BOOL confirmed = save ? dialogs.save(&dialog) : dialogs.open(&dialog);
    setCurrentDirectory(kept);
    if (confirmed) return std::wstring(file.data(), file.size());
    const DWORD error = dialogs.extendedError();
    if (error != 0) throw fileDialogFailure(static_cast<long>(error));
    return std::nullopt;
}
