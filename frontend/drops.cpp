#include "drops.h"

#include <algorithm>

#include "choosers.h"
#include "field_rules.h"
#include "main_window_ids.h"
#include "messages.h"
#include "profiles.h"

namespace {

constexpr const char* profileSuffix = ".PXF";

bool isProfile(const DroppedItem& item)
{
    const std::string suffix = profileSuffix;
    return !item.folder && item.path.size() > suffix.size() &&
           upperCase(item.path.substr(item.path.size() - suffix.size())) == suffix;
}

// Names the fields by their labels, as the user sees them.
std::string dropRefusedMessage()
{
    return std::string(text::dropRefusedStart) + text::caption::Label1 + text::dropRefusedMiddle +
           text::caption::Label2 + text::dropRefusedEnd;
}

}  // namespace

DropTarget dropTargetOf(int controlId)
{
    switch (controlId) {
    case ids::BDIR:
    case ids::Label1: return DropTarget::Directory;
    case ids::FNAME:
    case ids::Label2: return DropTarget::FileNames;
    default: return DropTarget::Elsewhere;
    }
}

DropAction dropAction(DropTarget target, const std::vector<DroppedItem>& items)
{
    using enum DropAction::Kind;
    if (items.size() == 1 && isProfile(items.front())) return {OpenProfile, items.front().path};
    const bool anyFolder = std::any_of(items.begin(), items.end(), [](const DroppedItem& item) { return item.folder; });
    const auto profiles = std::count_if(items.begin(), items.end(), isProfile);
    if (target == DropTarget::Directory && items.size() == 1 && anyFolder) return {SetDirectory, items.front().path};
    if (target == DropTarget::FileNames && !items.empty() && !anyFolder && profiles < 2)
        return {SetFileNames, fileNamesText(items)};
    return {Refuse, {}};
}

std::string fileNamesText(const std::vector<DroppedItem>& items)
{
    std::vector<std::string> paths;
    for (const DroppedItem& item : items) paths.push_back(item.path);
    return joinedNames(paths);
}

void dropFiles(Form& form, DropTarget target, const std::vector<DroppedItem>& items)
{
    const DropAction action = dropAction(target, items);
    switch (action.kind) {
    case DropAction::Kind::OpenProfile: openProfile(form, action.text); return;
    case DropAction::Kind::SetDirectory: form.fields.setText(TextField::BDIR, action.text); return;
    case DropAction::Kind::SetFileNames: form.fields.setText(TextField::FNAME, action.text); return;
    case DropAction::Kind::Refuse: form.msgBox.show(dropRefusedMessage()); return;
    }
}
