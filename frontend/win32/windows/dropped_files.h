// The files of a drop from the shell, read from its block of memory by the core's bounded reader:
// any program can post a drop with any handle, and shell32's reader trusts the block it is given.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <vector>

#include "drop_block.h"
#include "drops.h"

// Frees a drop's memory, which the shell allocated for this process, however the drop ends, but
// only when it was a whole drop block: a handle that is none may be anything of this process's own.
class DroppedFiles {
public:
    explicit DroppedFiles(HDROP drop);
    ~DroppedFiles();
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    // False for a handle that is no memory block, or a block whose header or names do not lie
    // within it; such a drop is nobody's and does nothing.
    bool whole() const { return block_.has_value(); }
    // Where the files were let go, in the client area of the window that took them.
    POINT point() const;
    // The paths in the order the shell gives them, each with whether it is a folder; none for a
    // drop that is not whole.
    std::vector<DroppedItem> items() const;

private:
    HDROP drop_;
    std::optional<DropBlock> block_;
};
