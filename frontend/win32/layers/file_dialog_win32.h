// The system's Open and Save As dialogs, modal to the main window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "file_dialog.h"

class FileDialogWin32 : public FileDialog {
public:
    // The window the dialogs are modal to; the main window sets itself once it exists.
    void owner(HWND window);

    // Both raise fileDialogFailure with the dialog's error code when the dialog itself fails.
    std::optional<std::string> askToOpen(const FileChoice& choice) override;
    std::optional<std::string> askToSave(const FileChoice& choice) override;

    // The Open dialog taking several files at once, starting in the folder: their full paths in the
    // dialog's order.
    std::optional<std::vector<std::string>> askForFiles(const FileChoice& choice, const std::string& startIn);

private:
    enum class Ask { Open, Save, Several };

    // The dialog's buffer once confirmed: a path, or for several a folder and then each name, each
    // ended by a NUL.
    std::optional<std::wstring> ask(const FileChoice& choice, Ask kind, const std::string& startIn = {});

    HWND owner_ = nullptr;
};

// "Text (*.txt)|*.txt" as the dialogs take it: NUL after every part and one more at the end.
std::string dialogFilter(const std::string& barSeparated);
