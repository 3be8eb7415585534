// The Backup Folder window without a window: the View command's check of the directory field, what
// its buttons put in the fields, and its table's clicks.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "chosen_names.h"
#include "fake_choosers.h"
#include "fake_log.h"
#include "folder_window.h"
#include "form_rig.h"
#include "main_window.h"

namespace {

// The two lists grow together, so listings[i] is what came with opened[i]. An empty optional means
// that no list had been read.
class RecordingFolderView : public FolderView {
public:
    void open(const std::string& folder, const std::optional<DatabaseListing>& listing) override
    {
        opened.push_back(folder);
        listings.push_back(listing);
    }
    std::vector<std::string> opened;
    std::vector<std::optional<DatabaseListing>> listings;
};

// Ignores the close: the command runner has to be given a window, but the tests here do not look
// at closing.
class CountingWindow : public WindowLifetime {
public:
    void close() override {}
};

// Members are built in the order they are declared, so each one stands after those it is given and
// target comes last. The message box and the form come from the base, which is built before them
// all.
struct Rig : FormRig {
    CountingWindow window;
    CommandRunner commands{msgBox, window};
    RecordingLogView logView;
    MemoryLogFile logFile;
    TransferLog transferLog{msgBox, logView, logFile};
    FakeChoosers choosers;
    ListedDatabases listed;
    RecordingFolderView view;
    CommandTarget target{form, commands, transferLog, choosers, listed, &view};
};

const char* const refused = "Enter the folder to show in \"Backup/Restore/Update/Sync Directory\".";

// A null opened marks a refusal; the test then expects the message and the focus in place of a
// folder.
struct DirectoryCase {
    const char* typed;
    // The folder opened, or nothing when the command is refused.
    const char* opened;
};

// GoogleTest finds this by argument type and prints the typed text when a row fails. Without it
// the row would appear as raw bytes.
void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class BackupFolderCommand : public testing::TestWithParam<DirectoryCase> {};

TEST_P(BackupFolderCommand, OpensTheFolderTheDirectoryFieldNamesOrRefusesNamingTheField)
{
    Rig rig;
    // These are the folders the fake knows, so D:\Missing is refused although it is well formed.
    // The variable below lets %USERPROFILE%\Pilot become the third of them.
    rig.choosers.folders = {"D:\\Pilot", "C:\\", "C:\\Users\\Ann\\Pilot"};
    rig.shell.environment["USERPROFILE"] = "C:\\Users\\Ann";
    rig.fields.setText(TextField::BDIR, GetParam().typed);
    ASSERT_TRUE(runCommand(rig.target, ids::BackupFolder));
    if (GetParam().opened) {
        EXPECT_EQ(rig.view.opened, std::vector<std::string>{GetParam().opened});
        EXPECT_TRUE(rig.msgBox.shown.empty());
        return;
    }
    EXPECT_TRUE(rig.view.opened.empty());
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{refused});
    // A refusal also puts the focus in the field that has to be filled in.
    EXPECT_EQ(rig.fields.focused, "BDIR");
}

INSTANTIATE_TEST_SUITE_P(Fields, BackupFolderCommand, testing::Values(
    DirectoryCase{"D:\\Pilot", "D:\\Pilot"},
    DirectoryCase{"  D:\\Pilot\\ ", "D:\\Pilot"},
    DirectoryCase{"C:\\", "C:\\"},
    DirectoryCase{"%USERPROFILE%\\Pilot", "C:\\Users\\Ann\\Pilot"},
    DirectoryCase{"", nullptr},
    DirectoryCase{"   ", nullptr},
    DirectoryCase{"D:\\Missing", nullptr}));

// The command runs once before a list has ended and once after. The first opening carries no
// listing; the second carries the port and the names of the transfer that ended in between.
TEST(BackupFolderCommand, SetsTheRowsBesideTheNewestList)
{
    Rig rig;
    rig.choosers.folders = {"D:\\Pilot"};
    rig.fields.setText(TextField::BDIR, "D:\\Pilot");
    ASSERT_TRUE(runCommand(rig.target, ids::BackupFolder));
    EndedTransfer list = endedTransfer("List", 0, "   Reading list of databases in RAM...\n   MemoDB\n   List complete. 1 files found.");
    // The port is set to a value other than the fallback of 1, so the 7 expected below can only
    // come from this transfer.
    list.start.port = 7;
    rig.listed.transferEnded(list);
    ASSERT_TRUE(runCommand(rig.target, ids::BackupFolder));
    // The count is asserted before the indexing, and the second listing before it is dereferenced,
    // so a failure ends the test instead of reading past the end or from an empty optional.
    ASSERT_EQ(rig.view.listings.size(), 2u);
    EXPECT_FALSE(rig.view.listings[0]);
    ASSERT_TRUE(rig.view.listings[1]);
    EXPECT_EQ(rig.view.listings[1]->port, 7);
    EXPECT_EQ(rig.view.listings[1]->names, std::vector<std::string>{"MemoDB"});
}

// New text replaces "old" and is not added to it. A name with a blank is put in quotes, while one
// such as a/b stays bare. An empty selection must not clear what is there.
TEST(FolderButtons, PutTheSelectedFilesAndNamesInTheFieldsAsTheDialogAndChooserDo)
{
    Rig rig;
    rig.fields.setText(TextField::FNAME, "old");
    rig.fields.setText(TextField::DBNAME, "old");
    installSelected(rig.form, {"D:\\Pilot\\MemoDB.pdb", "D:\\Pilot\\Graffiti ShortCuts.prc"});
    fetchSelected(rig.form, {"MemoDB", "Graffiti ShortCuts", "a/b"});
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "D:\\Pilot\\MemoDB.pdb \"D:\\Pilot\\Graffiti ShortCuts.prc\"");
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB \"Graffiti ShortCuts\" a/b");
    // Nothing selected leaves the fields as they were.
    installSelected(rig.form, {});
    fetchSelected(rig.form, {});
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "D:\\Pilot\\MemoDB.pdb \"D:\\Pilot\\Graffiti ShortCuts.prc\"");
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB \"Graffiti ShortCuts\" a/b");
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// A path or name that line 2 would expand, or that the command line splits, reaches pilot-xfer as
// it is named, as from the dialog and the chooser; one no command line can carry is said.
TEST(FolderButtons, GivePilotXferEachPathAndNameAsNamed)
{
    Rig rig;
    // With OS defined, an unprotected a%OS%b.pdb would arrive as aWindows_NTb.pdb.
    rig.shell.environment["OS"] = "Windows_NT";
    const std::vector<std::string> paths = {"D:\\Pilot\\a%OS%b.pdb", "D:\\My \"Pilot\"\\x.prc"};
    installSelected(rig.form, paths);
    // A round trip: the paths go into the field in their quoted form and are read back as
    // pilot-xfer would receive them, so the test does not depend on how the field spells them.
    EXPECT_EQ(receivedNames(rig.form, TextField::FNAME, rig.fields.text(TextField::FNAME)), paths)
        << rig.fields.text(TextField::FNAME);
    // A name with a line break cannot go on a command line. It is left out and named in one
    // message, while the other two still reach the field.
    fetchSelected(rig.form, {"%OS%", "say \"hi\"", "two\nlines"});
    EXPECT_EQ(receivedNames(rig.form, TextField::DBNAME, rig.fields.text(TextField::DBNAME)),
              (std::vector<std::string>{"%OS%", "say \"hi\""}))
        << rig.fields.text(TextField::DBNAME);
    ASSERT_EQ(rig.msgBox.shown.size(), 1u);
    EXPECT_NE(rig.msgBox.shown[0].find("two"), std::string::npos) << rig.msgBox.shown[0];
}

// ran holds the word of the last method called and stays empty when none was.
class RecordingCommands : public FolderCommands {
public:
    void installSelected() override { ran = "install"; }
    void fetchSelected() override { ran = "fetch"; }
    void refresh() override { ran = "refresh"; }
    void close() override { ran = "close"; }
    std::string ran;
};

TEST(FolderWindowTable, EachButtonsRowRunsItsCommandAndCloseIsEscape)
{
    // Close has the id 2, which is IDCANCEL, the id that Windows dialog keyboard handling sends
    // for Escape. A change of that id would cut Escape off from Close.
    const std::map<int, std::string> expected = {
        {folderids::Install, "install"}, {folderids::Fetch, "fetch"}, {folderids::Refresh, "refresh"}, {2, "close"}};
    std::map<int, std::string> ran;
    for (const FolderControlEntry& control : folderWindowLayout()) {
        EXPECT_EQ(control.click != nullptr, control.kind == FolderControlKind::Button) << control.id;
        if (!control.click) continue;
        // A new recorder for each row, so that a click that does nothing gives an empty word and
        // not the one of the row before.
        RecordingCommands commands;
        (commands.*control.click)();
        ran[control.id] = commands.ran;
    }
    EXPECT_EQ(ran, expected);
}

TEST(FolderWindowTable, KeepsEveryControlInsideTheLeastWindowAtAnyDpi)
{
    // These are the scales of 100, 150 and 200 per cent. Layout and window are scaled separately,
    // so rounding could push a control over the edge at one scale and not at another.
    for (const unsigned dpi : {96u, 144u, 192u}) {
        const int width = scaledPixels(folderMinClientWidth, dpi);
        const int height = scaledPixels(folderMinClientHeight, dpi);
        for (const FolderControlEntry& control : folderWindowLayout()) {
            const PixelBox box = edgeBox(control.edges, width, height, dpi);
            EXPECT_GT(box.width, 0) << control.id << " at " << dpi;
            EXPECT_GT(box.height, 0) << control.id << " at " << dpi;
            EXPECT_LE(box.left + box.width, width) << control.id << " at " << dpi;
            EXPECT_LE(box.top + box.height, height) << control.id << " at " << dpi;
        }
        // Refresh and Close are picked by their position in the table, 5 and 6. A row inserted
        // before them changes which controls are compared.
        const PixelBox refresh = edgeBox(folderWindowLayout()[5].edges, width, height, dpi);
        const PixelBox close = edgeBox(folderWindowLayout()[6].edges, width, height, dpi);
        EXPECT_LT(refresh.left + refresh.width, close.left) << dpi;
    }
}

}  // namespace
