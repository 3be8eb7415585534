// The system's Open and Save As dialogs, modal to the main window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "file_dialog.h"

class FileDialogWin32 : public FileDialog {
public:
    // The window the dialogs are modal to; the main window sets itself once it exists.
    void owner(HWND window);

    // Both raise fileDialogFailure with the dialog's error code when the dialog itself fails.
    std::optional<std::string> askToOpen(const FileChoice& choice) override;
    std::optional<std::string> askToSave(const FileChoice& choice) override;

private:
    std::optional<std::string> ask(const FileChoice& choice, bool save);

    HWND owner_ = nullptr;
};

// "Text (*.txt)|*.txt" as the dialogs take it: NUL after every part and one more at the end.
std::string dialogFilter(const std::string& barSeparated);
