// What a drop on the window does, by what was dropped and where, and the text it writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chosen_names.h"
#include "drops.h"
#include "fake_file_dialog.h"
#include "form_rig.h"
#include "main_window_ids.h"
#include "profile_form.h"

namespace {

using Kind = DropAction::Kind;
using Items = std::vector<DroppedItem>;

// Follows a drop through its stages: dropTargetOf turns a control id into a target, dropAction
// decides from the target and the items, and dropFiles carries the decision out on a form. The
// tests hand in whether an item is a folder, through file and folder. What they check is the text
// of the fields, the messages shown and the profiles read. The later cases also take paths with
// percent signs, which must come through the expansion of a command line unchanged.
DroppedItem file(const std::string& path) { return {path, false}; }
DroppedItem folder(const std::string& path) { return {path, true}; }

TEST(DropTarget, IsTheFieldOrItsLabel)
{
    EXPECT_EQ(dropTargetOf(ids::BDIR), DropTarget::Directory);
    EXPECT_EQ(dropTargetOf(ids::Label1), DropTarget::Directory);
    EXPECT_EQ(dropTargetOf(ids::FNAME), DropTarget::FileNames);
    EXPECT_EQ(dropTargetOf(ids::Label2), DropTarget::FileNames);
    // The int{} gives every element one type, which a braced list in a range-for needs to be
    // deduced.
    for (int elsewhere : {0, int{ids::DBNAME}, int{ids::Label3}, int{ids::Backup}, int{ids::Frame1}, ids::COMR + 2})
        EXPECT_EQ(dropTargetOf(elsewhere), DropTarget::Elsewhere) << elsewhere;
}

struct DropCase {
    const char* what;
    DropTarget target;
    Items items;
    // In these cases only OpenProfile carries a text, the path to open. The field kinds leave it
    // empty, and what goes into a field is checked through dropFiles further down.
    DropAction expected;
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.what; }

class Drop : public testing::TestWithParam<DropCase> {};

TEST_P(Drop, DoesWhatItsTargetTakes)
{
    const auto& c = GetParam();
    const DropAction got = dropAction(c.target, c.items);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.text, c.expected.text);
}

// The path holds a blank and is still expected back without quotes, since it is opened and not
// written into a field.
const DroppedItem profile = file("C:\\My Profiles\\home.pxf");

// A single .pxf file is opened whatever the target, in any letter case, but a folder of that name
// is just a folder. Among other files on the file names a profile is one more file, while several
// profiles alone are refused even there. The directory takes exactly one folder, and a single
// folder among files spoils the whole drop.
INSTANTIATE_TEST_SUITE_P(Drops, Drop, testing::Values(
    DropCase{"profile elsewhere", DropTarget::Elsewhere, {profile}, {Kind::OpenProfile, profile.path}},
    DropCase{"profile on the directory", DropTarget::Directory, {profile}, {Kind::OpenProfile, profile.path}},
    DropCase{"profile on the file names", DropTarget::FileNames, {profile}, {Kind::OpenProfile, profile.path}},
    DropCase{"profile in capitals", DropTarget::Elsewhere, {file("C:\\P\\HOME.PXF")}, {Kind::OpenProfile, "C:\\P\\HOME.PXF"}},
    DropCase{"folder named like a profile", DropTarget::Directory, {folder("C:\\old.pxf")}, {Kind::SetDirectory, ""}},
    DropCase{"folder on the directory", DropTarget::Directory, {folder("C:\\Pilot Backup")}, {Kind::SetDirectory, ""}},
    DropCase{"files on the file names", DropTarget::FileNames, {file("C:\\a.prc"), file("C:\\My Files\\b.pdb")},
             {Kind::SetFileNames, ""}},
    DropCase{"a file and a profile on the file names", DropTarget::FileNames, {file("C:\\a.prc"), profile},
             {Kind::SetFileNames, ""}},
    DropCase{"several profiles", DropTarget::Elsewhere, {profile, file("C:\\b.pxf")}, {Kind::Refuse, ""}},
    DropCase{"several profiles on the file names", DropTarget::FileNames, {profile, file("C:\\b.pxf")}, {Kind::Refuse, ""}},
    DropCase{"file on the directory", DropTarget::Directory, {file("C:\\a.prc")}, {Kind::Refuse, ""}},
    DropCase{"two folders on the directory", DropTarget::Directory, {folder("C:\\a"), folder("C:\\b")}, {Kind::Refuse, ""}},
    DropCase{"folder on the file names", DropTarget::FileNames, {folder("C:\\a")}, {Kind::Refuse, ""}},
    DropCase{"files and a folder on the file names", DropTarget::FileNames, {file("C:\\a.prc"), folder("C:\\b")},
             {Kind::Refuse, ""}},
    DropCase{"file elsewhere", DropTarget::Elsewhere, {file("C:\\a.prc")}, {Kind::Refuse, ""}},
    DropCase{"folder elsewhere", DropTarget::Elsewhere, {folder("C:\\a")}, {Kind::Refuse, ""}},
    DropCase{"nothing", DropTarget::FileNames, {}, {Kind::Refuse, ""}}));

struct NamesCase {
    const char* what;
    Items items;
    std::string text;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.what; }

class FileNames : public testing::TestWithParam<NamesCase> {};

TEST_P(FileNames, AreJoinedByOneBlankQuotedWhereTheyHoldOne)
{
    // A new form for each case, so FNAME starts without text from an earlier drop.
    FormRig rig;
    dropFiles(rig.form, DropTarget::FileNames, GetParam().items);
    EXPECT_EQ(rig.fields.text(TextField::FNAME), GetParam().text);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// The order of the drop is kept, not sorted: z.prc stays before a.pdb. The literal is split after
// \xbc because the f of "fung" would otherwise be read as one more hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Drops, FileNames, testing::Values(
    NamesCase{"one", {file("C:\\a.prc")}, "C:\\a.prc"},
    NamesCase{"one with blanks", {file("C:\\My Files\\a b.prc")}, "\"C:\\My Files\\a b.prc\""},
    NamesCase{"several in order", {file("C:\\z.prc"), file("C:\\a.pdb"), file("D:\\m.prc")}, "C:\\z.prc C:\\a.pdb D:\\m.prc"},
    NamesCase{"several, some with blanks", {file("C:\\x y\\a.prc"), file("C:\\b.pdb"), file("C:\\c d.pdb")},
              "\"C:\\x y\\a.prc\" C:\\b.pdb \"C:\\c d.pdb\""},
    NamesCase{"non-ASCII", {file("C:\\Pr\xc3\xbc" "fung\\\xe8\xa1\xa8.pdb"), file("C:\\\xd0\x96 \xd1\x83.prc")},
              "C:\\Pr\xc3\xbc" "fung\\\xe8\xa1\xa8.pdb \"C:\\\xd0\x96 \xd1\x83.prc\""}));

// Gives one profile's bytes and records what was read.
class ProfileStoreStub : public ProfileStore {
public:
    // Gives the same lines for every path, so a test has to look at read_ to see which profile was
    // asked for.
    std::vector<std::string> read(const std::string& path) override
    {
        read_.push_back(path);
        return lines;
    }
    // Any write fails the test that caused it, since a drop may only read a profile.
    void write(const std::string&, const std::string&) override { ADD_FAILURE() << "a drop wrote a profile"; }

    std::vector<std::string> lines;
    std::vector<std::string> read_;
};

// The drop carried out on a whole Form: the profile opened as Open Profile would, fields filled,
// and a refusal that changes nothing and says once what may be dropped where.
class DropOnForm : public testing::Test {
protected:
    // Has to be declared before rig: members are built in this order, and the form is given the
    // store.
    ProfileStoreStub store;
    ProfileForm rig{store};
};

TEST_F(DropOnForm, AProfileBecomesTheCurrentOneAndIsApplied)
{
    store.lines = {"C:\\from profile", "a.prc", "MemoDB", "3", "57600", "1", "0"};
    // The target is the file names on purpose: a lone profile is opened there too, not written
    // into the field.
    dropFiles(rig.form, DropTarget::FileNames, {file("C:\\p\\home.pxf")});
    // Comparing the whole list also shows that the profile was read once and nothing else was.
    EXPECT_EQ(store.read_, std::vector<std::string>{"C:\\p\\home.pxf"});
    EXPECT_EQ(rig.form.profileName, "C:\\p\\home.pxf");
    // The path comes from the drop, so no file dialog may ask for one.
    EXPECT_TRUE(rig.dialog.asked.empty());
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\from profile");
    EXPECT_TRUE(rig.fields.selected(OptionGroup::COMR, 2));
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

TEST_F(DropOnForm, AFolderAndFilesReplaceTheirFieldsText)
{
    // Both fields hold text beforehand, so that replacing can be told from appending.
    rig.fields.setText(TextField::BDIR, "C:\\old");
    rig.fields.setText(TextField::FNAME, "old.prc");
    dropFiles(rig.form, DropTarget::Directory, {folder("C:\\new dir")});
    dropFiles(rig.form, DropTarget::FileNames, {file("C:\\a b.prc"), file("C:\\c.pdb")});
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\new dir");
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "\"C:\\a b.prc\" C:\\c.pdb");
    EXPECT_TRUE(rig.msgBox.shown.empty());
    // Folders and ordinary files must not reach the profile store.
    EXPECT_TRUE(store.read_.empty());
}

TEST_F(DropOnForm, ARefusalChangesNothingAndSaysWhatMayBeDroppedWhere)
{
    rig.fields.setText(TextField::BDIR, "C:\\old");
    dropFiles(rig.form, DropTarget::Directory, {file("C:\\a.prc")});
    // The comparison covers the whole list, so a second message would fail as well as a wrong one.
    EXPECT_EQ(rig.msgBox.shown,
              std::vector<std::string>{"Only these can be dropped on Dovra: one profile (.pxf) anywhere on the window, one "
                                       "folder on \"Backup/Restore/Update/Sync Directory\", or files on \"File Name(s)\"."});
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\old");
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "");
    // A refused drop must not leave its path behind as the current profile.
    EXPECT_EQ(rig.form.profileName, "");
}

// A dropped path reaches pilot-xfer through line 2, which replaces %NAME% of every set variable
// (and %PILOTRATE%, %CD%): such a path is written so that no reference is made of it, and reaches
// pilot-xfer as it is; one that expansion leaves as it is fills the field as it is.
struct ExpansionCase {
    const char* what;
    DropTarget target;
    Items items;
    // The field's text after the drop.
    std::string text;
};

void PrintTo(const ExpansionCase& c, std::ostream* out) { *out << c.what; }

class DropExpansion : public testing::TestWithParam<ExpansionCase> {
protected:
    DropExpansion()
    {
        // The names that count as set for these cases. "A B" holds a blank so that it can arise
        // between two paths joined by one.
        rig.shell.environment = {{"OS", "Windows_NT"}, {"Sales", "x"}, {"A B", "y"}};
        rig.fields.setText(TextField::BDIR, "C:\\old");
        rig.fields.setText(TextField::FNAME, "old.prc");
    }

    FormRig rig;
};

TEST_P(DropExpansion, WritesAPathSoThatItReachesPilotXferUnchanged)
{
    const auto& c = GetParam();
    // Mirrors the choice dropFiles makes; the table uses no target but these two.
    const TextField field = c.target == DropTarget::Directory ? TextField::BDIR : TextField::FNAME;
    dropFiles(rig.form, c.target, c.items);
    // front() is evaluated only when the check fails, that is, when there is a message to show.
    EXPECT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    EXPECT_EQ(rig.fields.text(field), c.text);
    std::vector<std::string> paths;
    for (const DroppedItem& item : c.items) paths.push_back(item.path);
    // The real aim of the quoting: reading the field's text back as pilot-xfer receives it must
    // give the dropped paths, in number, order and spelling.
    EXPECT_EQ(receivedNames(rig.form, field, rig.fields.text(field)), paths);
    // The drop only fills a field, so the shell must have seen nothing.
    EXPECT_TRUE(rig.shell.events.empty());
}

// A quote right after the first percent sign breaks the reference: in C:\%"os%.pdb" the name
// between the signs is "os with its quote, which is not set, and the quotes vanish when the
// arguments are split. With a blank in the path the opening quote is closed before the sign and
// opened again after it. The paths C:\%A and B%.prc are harmless alone, but joined they would hold
// %A B%, so the check has to cover the whole text.
INSTANTIATE_TEST_SUITE_P(Drops, DropExpansion, testing::Values(
    ExpansionCase{"a set variable in a file's folder", DropTarget::FileNames,
                  {file("C:\\Sales %OS% files\\memo.pdb")}, "\"C:\\Sales \"%\"OS% files\\memo.pdb\""},
    ExpansionCase{"a set variable in another letter case", DropTarget::FileNames,
                  {file("C:\\a.prc"), file("C:\\%os%.pdb")}, "C:\\a.prc C:\\%\"os%.pdb\""},
    ExpansionCase{"a set variable in a folder", DropTarget::Directory, {folder("D:\\%Sales%")}, "D:\\%\"Sales%\""},
    ExpansionCase{"the speed line 1 sets", DropTarget::Directory, {folder("C:\\%PILOTRATE%")}, "C:\\%\"PILOTRATE%\""},
    ExpansionCase{"the working folder", DropTarget::FileNames, {file("C:\\x\\%CD%.prc")}, "C:\\x\\%\"CD%.prc\""},
    // Each path alone is unchanged; side by side, "A B" between them names a set variable.
    ExpansionCase{"a reference across two paths", DropTarget::FileNames, {file("C:\\%A"), file("B%.prc")},
                  "C:\\%\"A\" B%.prc"},
    ExpansionCase{"a variable that is not set", DropTarget::FileNames, {file("C:\\50%off%.pdb")}, "C:\\50%off%.pdb"},
    ExpansionCase{"one percent sign", DropTarget::Directory, {folder("C:\\100% done")}, "C:\\100% done"},
    ExpansionCase{"two percent signs together", DropTarget::FileNames, {file("C:\\a%%OS.pdb")}, "C:\\a%%OS.pdb"},
    ExpansionCase{"a batch argument", DropTarget::FileNames, {file("C:\\%1OS%.pdb")}, "C:\\%1OS%.pdb"},
    ExpansionCase{"an edited reference", DropTarget::FileNames, {file("C:\\%OS:~0,3%.pdb")}, "C:\\%OS:~0,3%.pdb"}));

TEST_F(DropOnForm, APathNoCommandLineCarriesIsRefusedNamingItAndChangesNothing)
{
    rig.fields.setText(TextField::FNAME, "old.prc");
    // The first path is fine and the second holds a line break, which would end the command line.
    // One such path refuses the whole drop, so the good one is not written either.
    dropFiles(rig.form, DropTarget::FileNames, {file("C:\\a.prc"), file("C:\\b\nc.prc")});
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"\"C:\\b\nc.prc\" cannot be given to pilot-xfer as it is: no "
                                                         "command line can carry it. Please rename it and try again."});
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "old.prc");
}

}  // namespace
