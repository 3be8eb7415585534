// The Backup Folder window's table: two lines, the list below them, and a row of buttons, Close
// alone at the right.
#include "folder_window.h"

#include <iterator>

#include "backup_folder.h"
#include "chosen_names.h"
#include "field_rules.h"
#include "message_format.h"
#include "messages.h"
#include "transfers.h"

namespace {

using enum FolderControlKind;

constexpr int margin = 8;
constexpr int lineHeight = 16;
constexpr int buttonWidth = 104;
constexpr int buttonHeight = 26;
// 34, the distance from the bottom edge up to the buttons' tops; their bottoms stay 8 above the
// edge.
constexpr int buttonRowTop = margin + buttonHeight;  // from the bottom edge
// 46: the margin, the two lines of 16 and a gap of 6.
constexpr int listTop = margin + 2 * lineHeight + 6;

// The left edge is measured from the start and the right from the end, so a line widens with the
// window. Row 1 runs from 24 to 40 down.
constexpr FolderControlEntry line(int id, int row)
{
    const int top = margin + row * lineHeight;
    return {id, Label, "", {fromStart(margin), fromStart(top), fromEnd(margin), fromStart(top + lineHeight)}};
}

// Both sides are measured from the left, so the button keeps its width, and top and bottom from
// the bottom edge, so it moves with that edge. Column 1 runs from 120 to 224.
constexpr FolderControlEntry leftButton(int id, const char* caption, int column, FolderClick click)
{
    const int left = margin + column * (buttonWidth + margin);
    return {id,
            Button,
            caption,
            {fromStart(left), fromEnd(buttonRowTop), fromStart(left + buttonWidth), fromEnd(margin)},
            click};
}

// The order of the entries is the Tab order, so moving one changes the keyboard's path. At the
// least width, 480, Refresh ends at 336 and Close starts at 368; a fourth left button would end at
// 448 and overlap it.
constexpr FolderControlEntry layout[] = {
    line(folderids::Summary, 0),
    line(folderids::Listing, 1),
    {folderids::Files,
     List,
     text::caption::folderListName,
     {fromStart(margin), fromStart(listTop), fromEnd(margin), fromEnd(buttonRowTop + margin)}},
    leftButton(folderids::Install, text::caption::folderInstall, 0, &FolderCommands::installSelected),
    leftButton(folderids::Fetch, text::caption::folderFetch, 1, &FolderCommands::fetchSelected),
    leftButton(folderids::Refresh, text::caption::folderRefresh, 2, &FolderCommands::refresh),
    {folderids::Close,
     Button,
     text::caption::folderClose,
     {fromEnd(margin + buttonWidth), fromEnd(buttonRowTop), fromEnd(margin), fromEnd(margin)},
     &FolderCommands::close},
};

// The widths add up to 1162, more than the 844 the list has when the window opens, so the last
// columns start out of view.
constexpr FolderColumnEntry columns[] = {
    {text::caption::folderColumns[0], 170, false},  {text::caption::folderColumns[1], 80, false},
    {text::caption::folderColumns[2], 50, false},   {text::caption::folderColumns[3], 56, false},
    {text::caption::folderColumns[4], 64, true},    {text::caption::folderColumns[5], 88, true},
    {text::caption::folderColumns[6], 112, false},  {text::caption::folderColumns[7], 112, false},
    {text::caption::folderColumns[8], 150, false},  {text::caption::folderColumns[9], 170, false},
    {text::caption::folderColumns[10], 110, false},
};
// Stops the build when a column is added on one side only; it checks the count, not the order.
static_assert(std::size(columns) == folderColumnCount);

}  // namespace

std::span<const FolderColumnEntry> folderColumns()
{
    return columns;
}

std::span<const FolderControlEntry> folderWindowLayout()
{
    return layout;
}

void showBackupFolder(Form& form, const Choosers& choosers, FolderView& view, const ListedDatabases& listed)
{
    // Variables are expanded before trimming, so blanks that a value brings in at either end go
    // too. The work is done on a copy, and the field keeps what the user typed.
    std::string folder = trimBlanks(expandedVariables(form, form.fields.text(TextField::BDIR)));
    // A root keeps its backslash: "C:" alone is the drive's current folder.
    if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
    if (folder.empty() || !choosers.folderExists(folder)) {
        form.msgBox.show(fill(text::needBackupFolder, {{"label", text::caption::Label1}}));
        form.fields.focus(TextField::BDIR);
        return;
    }
    // Reached only with a folder that exists; a refusal returns earlier and leaves the view
    // untouched.
    view.open(folder, listed.newest());
}

// The same text choosing the files in the file dialog gives.
void installSelected(Form& form, const std::vector<std::string>& paths)
{
    // Nothing selected leaves the field alone rather than clearing it.
    if (paths.empty()) return;
    // All or nothing: without a whole text the field keeps its old one, unlike fetchSelected,
    // which writes the names that can be carried.
    if (const auto text = wholeChosenText(form, TextField::FNAME, paths)) form.fields.setText(TextField::FNAME, *text);
}

// As the chooser writes them: a name no command line can carry is left out, and said.
void fetchSelected(Form& form, const std::vector<std::string>& names)
{
    if (names.empty()) return;
    const ChosenText text = chosenText(form, TextField::DBNAME, names);
    // The field is filled before the message about a name left out, and that message names only
    // the first such name.
    form.fields.setText(TextField::DBNAME, text.text);
    if (!text.leftOut.empty()) sayNotCarried(form, text.leftOut.front());
}
