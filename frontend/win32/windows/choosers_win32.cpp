#include "choosers_win32.h"

#include "code_page.h"
#include "database_chooser_win32.h"
#include "folder_dialog_win32.h"
#include "system_strings.h"

bool ChoosersWin32::folderExists(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The command file is written to the current directory, which no dialog may move.
std::optional<std::string> ChoosersWin32::askForFolder(const std::string& startIn)
{
    const std::wstring kept = currentDirectory();
    std::optional<std::wstring> folder;
    try {
        folder = ::askForFolder(owner_, widen(startIn));
    } catch (...) {
        setCurrentDirectory(kept);
        throw;
    }
    setCurrentDirectory(kept);
    // Wine's dialog gives a name typed as "." with it.
    return folder ? std::optional(narrow(fullPath(*folder))) : std::nullopt;
}

std::optional<std::vector<std::string>> ChoosersWin32::askForFiles(const FileChoice& choice,
                                                                    const std::string& startIn)
{
    return fileDialog_.askForFiles(choice, startIn);
}

std::optional<std::vector<std::size_t>> ChoosersWin32::askForDatabases(const DatabaseChoice& choice)
{
    return ::askForDatabases(owner_, choice);
}
