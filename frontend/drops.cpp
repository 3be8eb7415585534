/*
 * Takes a drop from the control it landed on to one effect on the form. dropTargetOf reduces the
 * control id to a target, dropAction picks an action from the target and the items, and dropFiles
 * carries it out. The choice reads nothing but its arguments and changes nothing; the form is
 * touched only once the action is known.
 */
#include "drops.h"

#include <algorithm>

#include "chosen_names.h"
#include "field_rules.h"
#include "main_window_ids.h"
#include "message_format.h"
#include "messages.h"
#include "profiles.h"

namespace {

constexpr const char* profileSuffix = ".PXF";

bool isProfile(const DroppedItem& item)
{
    const std::string suffix = profileSuffix;
    // The strict size test keeps the subtraction from wrapping round and rejects an item whose
    // whole path is the suffix. Upper-casing the tail lets "a.pxf" match.
    return !item.folder && item.path.size() > suffix.size() &&
           upperCase(item.path.substr(item.path.size() - suffix.size())) == suffix;
}

// Names the fields by their labels, as the user sees them.
std::string dropRefusedMessage()
{
    return fill(text::dropRefused, {{"directory", text::caption::Label1}, {"files", text::caption::Label2}});
}

void setField(Form& form, TextField field, const std::vector<DroppedItem>& items)
{
    std::vector<std::string> paths;
    for (const DroppedItem& item : items) paths.push_back(item.path);
    // Without a text from wholeChosenText the field keeps what it had, so a drop is taken whole or
    // not at all.
    if (const auto text = wholeChosenText(form, field, paths)) form.fields.setText(field, *text);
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
    // Tested before the target, or a lone profile dropped on the file names would be entered there
    // instead of opened.
    if (items.size() == 1 && isProfile(items.front())) return {OpenProfile, items.front().path};
    const bool anyFolder = std::any_of(items.begin(), items.end(), [](const DroppedItem& item) { return item.folder; });
    const auto profiles = std::count_if(items.begin(), items.end(), isProfile);
    if (target == DropTarget::Directory && items.size() == 1 && anyFolder) return {SetDirectory, {}};
    // One profile among other files passes as a plain file: "a.prc" with "b.pxf" fills the field,
    // while two profiles, or any folder, are refused.
    if (target == DropTarget::FileNames && !items.empty() && !anyFolder && profiles < 2) return {SetFileNames, {}};
    return {Refuse, {}};
}

void dropFiles(Form& form, DropTarget target, const std::vector<DroppedItem>& items)
{
    const DropAction action = dropAction(target, items);
    switch (action.kind) {
    case DropAction::Kind::OpenProfile: openProfile(form, action.text); return;
    case DropAction::Kind::SetDirectory: setField(form, TextField::BDIR, items); return;
    case DropAction::Kind::SetFileNames: setField(form, TextField::FNAME, items); return;
    case DropAction::Kind::Refuse: form.msgBox.show(dropRefusedMessage()); return;
    }
}
