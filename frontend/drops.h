// Files and folders dropped on the window: what lands where, and what it does there.
#pragma once

#include <string>
#include <vector>

#include "form.h"

// Where a drop landed: a field or the label above it, or anywhere else on the window.
enum class DropTarget { Directory, FileNames, Elsewhere };

// The target of a drop on the control with the id; 0 or an unknown id is the window itself.
DropTarget dropTargetOf(int controlId);

struct DroppedItem {
    std::string path;
    bool folder;
};

struct DropAction {
    enum class Kind { OpenProfile, SetDirectory, SetFileNames, Refuse };

    Kind kind;
    // The profile to open; empty for the others, whose fields take the dropped paths.
    std::string text;

    friend bool operator==(const DropAction&, const DropAction&) = default;
};

// One profile opens wherever it lands; one folder fills the directory, and files fill the file
// names. Every other drop is refused.
DropAction dropAction(DropTarget target, const std::vector<DroppedItem>& items);

// Carries out the drop's action: a field takes the paths as chosen names do. A refusal changes
// nothing and says what may be dropped where, or which path no command line can carry.
void dropFiles(Form& form, DropTarget target, const std::vector<DroppedItem>& items);
