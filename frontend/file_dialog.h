// The system's Open and Save As dialogs, asked for one file name at a time.
#pragma once

#include <optional>
#include <string>

// What a dialog offers the user.
struct FileChoice {
    // Descriptions and patterns in turn, separated by bars: "All Files (*.*)|*.*|...".
    std::string filter;
    // 1-based, as the filter list reads.
    int filterIndex = 1;
    // The extension, without its dot, that a name confirmed without one is given.
    std::string defaultExtension;
    // The name the dialog starts with; empty for none.
    std::string suggestedName;
};

class FileDialog {
public:
    virtual ~FileDialog() = default;

    // The path the user confirmed, or nothing when they cancelled. A dialog that fails on its own
    // raises Failure.
    virtual std::optional<std::string> askToOpen(const FileChoice& choice) = 0;
    virtual std::optional<std::string> askToSave(const FileChoice& choice) = 0;
};
