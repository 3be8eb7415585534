// The files of a drop from the shell, read through shell32, which is loaded when the first drop
// arrives rather than at start.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "drops.h"

// Owns the drop's memory, which the shell allocated for this process, and frees it however the
// drop ends.
class DroppedFiles {
public:
    explicit DroppedFiles(HDROP drop) : drop_(drop) {}
    ~DroppedFiles();
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    // Where the files were let go, in the client area of the window that took them.
    POINT point() const;
    // The paths in the order the shell gives them, each with whether it is a folder.
    std::vector<DroppedItem> items() const;

private:
    HDROP drop_;
};
