// The file-dialog control the profile commands use for open and save.
#pragma once

#include <string>

#include "failure.h"

class FileDialogControl {
public:
    virtual ~FileDialogControl() = default;

    virtual void CancelError(bool raise) = 0;
    // Descriptions and patterns in turn, separated by bars: "All Files (*.*)|*.*|...".
    virtual void Filter(const std::string& filter) = 0;
    // 1-based, as the filter list reads.
    virtual void FilterIndex(int index) = 0;
    // The extension, without its dot, that a name confirmed without one is given.
    virtual void DefaultExt(const std::string& extension) = 0;

    virtual void ShowOpen() = 0;
    virtual void ShowSave() = 0;

    // The path last confirmed in a dialog or set; empty until then.
    virtual std::string FileName() const = 0;
    // A profile opened without the dialog, from the command line or a drop, becomes the current one.
    virtual void FileName(const std::string& path) = 0;
};
