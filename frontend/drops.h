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
    // The profile to open or the field's new text; empty for a refusal.
    std::string text;

    friend bool operator==(const DropAction&, const DropAction&) = default;
};

// One profile opens wherever it lands; one folder fills the directory, and files fill the file
// names. Every other drop is refused.
DropAction dropAction(DropTarget target, const std::vector<DroppedItem>& items);

// The paths in their order, separated by one blank, each in double quotes when it holds a blank.
std::string fileNamesText(const std::vector<DroppedItem>& items);

// True, with one message that names the path, when the paths, set as the field's text, would reach
// pilot-xfer changed: a part between two percent signs names a set variable, and line 2 would carry
// its value in the file's place. The field is left as it was. For dropped and chosen paths alike.
bool refusedForExpansion(Form& form, const std::vector<DroppedItem>& items, const std::string& fieldText);

// Carries out the drop's action; a refusal changes nothing and says what may be dropped where, or
// which path would not reach pilot-xfer as it is.
void dropFiles(Form& form, DropTarget target, const std::vector<DroppedItem>& items);
