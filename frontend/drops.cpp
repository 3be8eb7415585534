#include "drops.h"

#include <algorithm>

#include "choosers.h"
#include "field_rules.h"
#include "main_window_ids.h"
#include "message_format.h"
#include "messages.h"
#include "profiles.h"
#include "transfers.h"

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
    return fill(text::dropRefused, {{"directory", text::caption::Label1}, {"files", text::caption::Label2}});
}

bool changedByExpansion(const Form& form, const std::string& text)
{
    return expandedVariables(form, text) != text;
}

// The first path that its own expansion changes; the whole text when only paths side by side make
// a reference between them.
std::string changedPath(const Form& form, const std::vector<DroppedItem>& items, const std::string& fieldText)
{
    const auto changed = std::find_if(items.begin(), items.end(),
                                      [&form](const DroppedItem& item) { return changedByExpansion(form, item.path); });
    return changed == items.end() ? fieldText : changed->path;
}

void setField(Form& form, TextField field, const std::vector<DroppedItem>& items, const std::string& value)
{
    if (!refusedForExpansion(form, items, value)) form.fields.setText(field, value);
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

bool refusedForExpansion(Form& form, const std::vector<DroppedItem>& items, const std::string& fieldText)
{
    if (!changedByExpansion(form, fieldText)) return false;
    form.msgBox.show(fill(text::pathExpands, {{"path", changedPath(form, items, fieldText)}}));
    return true;
}

void dropFiles(Form& form, DropTarget target, const std::vector<DroppedItem>& items)
{
    const DropAction action = dropAction(target, items);
    switch (action.kind) {
    case DropAction::Kind::OpenProfile: openProfile(form, action.text); return;
    case DropAction::Kind::SetDirectory: setField(form, TextField::BDIR, items, action.text); return;
    case DropAction::Kind::SetFileNames: setField(form, TextField::FNAME, items, action.text); return;
    case DropAction::Kind::Refuse: form.msgBox.show(dropRefusedMessage()); return;
    }
}
