// The three choosers on Win32: the folder dialog, the file dialog that takes several files, and the
// chooser of databases, each modal to the main window.
#pragma once

#include <windows.h>

#include "choosers.h"
#include "file_dialog_win32.h"

class ChoosersWin32 : public Choosers {
public:
    // The file dialog is the profiles' own, so that both remember the same folders.
    explicit ChoosersWin32(FileDialogWin32& fileDialog) : fileDialog_(fileDialog) {}

    // The window the dialogs are modal to; the main window sets itself once it exists.
    void owner(HWND window) { owner_ = window; }

    bool folderExists(const std::string& path) const override;
    std::optional<std::string> askForFolder(const std::string& startIn) override;
    std::optional<std::vector<std::string>> askForFiles(const FileChoice& choice, const std::string& startIn) override;
    std::optional<std::vector<std::size_t>> askForDatabases(const DatabaseChoice& choice) override;

private:
    FileDialogWin32& fileDialog_;
    HWND owner_ = nullptr;
};
