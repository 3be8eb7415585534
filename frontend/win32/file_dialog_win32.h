// The profile commands' file dialog over the system's Open and Save As dialogs.
#pragma once

#include <windows.h>

#include <string>

#include "file_dialog.h"

class FileDialogWin32 : public FileDialogControl {
public:
    // The window the dialogs are modal to; the main window sets itself once it exists.
    void owner(HWND window);

    void CancelError(bool raise) override;
    void Filter(const std::string& filter) override;
    void FilterIndex(int index) override;
    void DefaultExt(const std::string& extension) override;

    // Both raise Failure dialogCancelled on cancel when CancelError is set, and Failure with the
    // dialog's error code when the dialog itself fails.
    void ShowOpen() override;
    void ShowSave() override;

    std::string FileName() const override;
    void FileName(const std::string& path) override;

private:
    void show(bool save);

    HWND owner_ = nullptr;
    bool cancelError_ = false;
    std::string filter_;
    int filterIndex_ = 0;
    std::string defaultExt_;
    std::string fileName_;
};

// "Text (*.txt)|*.txt" as the dialogs take it: NUL after every part and one more at the end.
std::string dialogFilter(const std::string& barSeparated);
