// The three choosers through the real Dovra.exe with the stand-in pilot-xfer: the chooser of
// databases after a List, what it offers and preselects, and its keyboard; the command that the
// chosen names, folder and files give; the Backup Folder window before and after a List, and the
// commands its choices give; and the older folder browser where no folder mode is.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database_bytes.h"
#include "dovra_driver.h"
#include "file_bytes.h"
#include "folder_window.h"
#include "log_window.h"
#include "log_window_lines.h"
#include "stand_in_log.h"
#include "temp_folder.h"

namespace {

using driver::Dovra;

// The names stand out of alphabetical order on purpose for the checks: the chooser must keep this
// order, while the Backup Folder window shows the same four sorted. One name holds a blank, so
// that quoting is exercised too.
const char* const listed = "   Reading list of databases in RAM...\r\n   MemoDB\r\n   Saved Preferences\r\n"
                           "   AddressDB\r\n   ToDoDB\r\n\r\n   List complete. 4 files found.\r\n";

constexpr const char* chooserTitle = "Choose Databases - Dovra";

// Dovra with the stand-in first on its PATH, printing what a List prints.
class ChooserWindow : public testing::Test {
protected:
    ChooserWindow()
    {
        EXPECT_TRUE(earlierEnded_) << "an earlier transfer still runs";
        putFile(files_.path() / "output.txt", listed);
    }

    // Called from the initializer of dovra_, so it may read just the members declared above that
    // one: files_ and log_.
    driver::Options options() const
    {
        return {{{"DOVRA_STAND_IN_LOG", log_}, {"DOVRA_STAND_IN_OUTPUT", files_.file("output.txt")}}, standInFolder()};
    }

    std::vector<StandInRecord> records() const { return readStandInLog(log_); }

    // Runs a List on the test port until its entry has opened the log window.
    void list()
    {
        // The third entry of the port list is the one that reaches pilot-xfer as COM3, as the
        // expected arguments below show.
        ASSERT_TRUE(dovra_.select(ids::COMR + 2));
        dovra_.click(ids::List);
        // Waits for exactly one record, so this has to be the first transfer of a test. Whatever a
        // test runs afterwards is then record 2, at index 1.
        ASSERT_TRUE(driver::waitFor([&] { return records().size() == 1; }, 20000)) << "pilot-xfer never ran";
        // The record shows that pilot-xfer was started, not that Dovra has taken in its output.
        // The visible log window marks the end of the List, and the names are there to be offered
        // from then on.
        ASSERT_TRUE(driver::waitFor([&] {
            return findProcessWindow(dovra_.processId(), [](HWND window) {
                       return IsWindowVisible(window) && className(window) == logids::windowClass;
                   }) != nullptr;
        }, 20000)) << "the List never ended";
    }

    HWND openChooser() const
    {
        dovra_.click(ids::ChooseDatabases);
        return waitForDialog(dovra_.thread(), chooserTitle);
    }

    // The chooser's list box. It shares its name with list() above, which runs a transfer; the
    // argument alone tells the two apart.
    HWND list(HWND chooser) const { return GetDlgItem(chooser, ids::chooserids::List); }

    std::vector<std::string> items(HWND chooser) const
    {
        std::vector<std::string> names;
        for (LRESULT i = 0; i < SendMessageW(list(chooser), LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, hence one more
            // element. The resize to the returned length drops it again: "MemoDB" is read into 7
            // elements and cut to 6.
            std::wstring name(static_cast<std::size_t>(SendMessageW(list(chooser), LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            name.resize(static_cast<std::size_t>(
                SendMessageW(list(chooser), LB_GETTEXT, i, reinterpret_cast<LPARAM>(name.data()))));
            names.push_back(utf8(name));
        }
        return names;
    }

    // The selected rows in ascending order of position, whatever order they were selected or typed
    // in. LB_GETSEL gives a positive value for a selected row and -1 on an error, so the
    // comparison with 0 counts an error as not selected.
    std::vector<int> selected(HWND chooser) const
    {
        std::vector<int> indexes;
        for (int i = 0; i < SendMessageW(list(chooser), LB_GETCOUNT, 0, 0); ++i)
            if (SendMessageW(list(chooser), LB_GETSEL, i, 0) > 0) indexes.push_back(i);
        return indexes;
    }

    // A key pressed with the modifier held, in the key state that Dovra's thread reads: the test's
    // thread shares its input state for as long as it takes the chooser to show the effect.
    bool pressHeld(WPARAM modifier, WPARAM key, const std::function<bool()>& shown) const
    {
        // Must come before the key state is read or set: those calls act on the calling thread's
        // own input state, which becomes the one that Dovra's thread sees only while the two are
        // attached.
        AttachThreadInput(GetCurrentThreadId(), dovra_.thread(), TRUE);
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // The high bit of a key's byte means that the key is down.
        keys[modifier] = 0x80;
        SetKeyboardState(keys);
        dovra_.press(key);
        // The wait belongs inside the attachment. The modifier has to count as held until Dovra
        // has handled the key, and the effect on the screen is the sign that it has.
        const bool done = driver::waitFor(shown);
        // Releases the modifier before detaching, whether or not the effect came; otherwise a
        // following plain key, such as the Enter after Ctrl+A, could be taken as pressed with it.
        keys[modifier] = 0;
        SetKeyboardState(keys);
        AttachThreadInput(GetCurrentThreadId(), dovra_.thread(), FALSE);
        return done;
    }

    TempFolder files_{"chooser"};
    std::string log_ = files_.file("stand-in.log");
    // Before this test's Dovra starts, whose List needs the port an earlier test's Delete held.
    bool earlierEnded_ = earlierTransfersEnded();
    Dovra dovra_{options()};
};

TEST_F(ChooserWindow, OffersTheNewestListWithWhatIsTypedSelected)
{
    list();
    // Two listed names, typed in the reverse of the list's order and one of them quoted, and one
    // name that the List did not print.
    dovra_.type(ids::DBNAME, "ToDoDB \"Saved Preferences\" Gone");
    const HWND chooser = openChooser();
    ASSERT_NE(chooser, nullptr) << "no chooser";
    EXPECT_EQ(GetWindow(chooser, GW_OWNER), dovra_.window());
    EXPECT_FALSE(IsWindowEnabled(dovra_.window())) << "the chooser is not modal";
    const std::string heading = driver::controlText(chooser, ids::chooserids::Heading);
    // rfind with position 0 tests for a prefix. The time that follows differs from run to run, so
    // just the text before and after it is compared.
    EXPECT_EQ(heading.rfind("Listed on COM3 at ", 0), 0u) << heading;
    EXPECT_TRUE(heading.ends_with(": 4 databases")) << heading;
    EXPECT_EQ(items(chooser), (std::vector<std::string>{"MemoDB", "Saved Preferences", "AddressDB", "ToDoDB"}));
    EXPECT_EQ(selected(chooser), (std::vector<int>{1, 3}));
    EXPECT_EQ(dovra_.focus(), list(chooser));
    // Escape cancels: the field stays as typed.
    dovra_.press(VK_ESCAPE);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(chooser); })) << "Escape left the chooser open";
    EXPECT_EQ(dovra_.text(ids::DBNAME), "ToDoDB \"Saved Preferences\" Gone");
}

// Ctrl+A, then Home and Shift+Down from the keyboard alone; Enter is OK, and the names go to
// pilot-xfer each as one argument.
TEST_F(ChooserWindow, TheKeyboardChoosesAndTheNamesReachPilotXfer)
{
    list();
    HWND chooser = openChooser();
    ASSERT_NE(chooser, nullptr) << "no chooser";
    EXPECT_TRUE(selected(chooser).empty());
    EXPECT_TRUE(pressHeld(VK_CONTROL, 'A', [&] { return selected(chooser).size() == 4; })) << "Ctrl+A";
    // Posted, not sent, so the test does not depend on the click's handler returning and can watch
    // for the window's end itself.
    PostMessageW(GetDlgItem(chooser, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(chooser); })) << "Cancel left the chooser open";
    // All four were selected when Cancel was pressed, so an empty field shows that the selection
    // was dropped.
    EXPECT_EQ(dovra_.text(ids::DBNAME), "");

    chooser = openChooser();
    ASSERT_NE(chooser, nullptr) << "no chooser the second time";
    dovra_.press(VK_HOME);
    // Shift+Down extends the selection from the row that Home chose, so Home must have taken
    // effect before the modifier goes down.
    ASSERT_TRUE(driver::waitFor([&] { return selected(chooser) == std::vector<int>{0}; })) << "Home";
    EXPECT_TRUE(pressHeld(VK_SHIFT, VK_DOWN, [&] { return selected(chooser) == std::vector<int>{0, 1}; }))
        << "Shift+Down";
    dovra_.press(VK_RETURN);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(chooser); })) << "Enter left the chooser open";
    // Quotes go round the name with a blank alone; "MemoDB" needs none.
    EXPECT_EQ(dovra_.text(ids::DBNAME), "MemoDB \"Saved Preferences\"");

    dovra_.click(ids::Delete);
    ASSERT_TRUE(driver::waitFor([&] { return records().size() == 2; }, 20000)) << "the Delete never ran";
    // The raw command line shows how the name was quoted, the argv below how a program splits it:
    // the quotes are gone there and the blank stays inside one argument.
    EXPECT_EQ(records().at(1).arguments, " -p COM3 -d MemoDB \"Saved Preferences\"");
    EXPECT_EQ(records().at(1).argv, (std::vector<std::string>{"-p", "COM3", "-d", "MemoDB", "Saved Preferences"}));
}

// DB Name(s) completes the name at the caret from the newest List's names.
TEST_F(ChooserWindow, DatabaseNamesCompleteFromTheNewestList)
{
    list();
    const HWND box = dovra_.control(ids::DBNAME);
    // A click just inside the field gives it the focus, which the typing below relies on.
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    ASSERT_TRUE(driver::waitFor([&] { return dovra_.focusId() == ids::DBNAME; }));
    for (const char c : std::string("MemoDB sa")) {
        PostMessageW(box, WM_CHAR, static_cast<WPARAM>(c), 1);
        // The low byte of VkKeyScanW is the virtual key; the high byte holds the shift state and
        // is masked off, as with the capital M.
        PostMessageW(box, WM_KEYUP, VkKeyScanW(static_cast<wchar_t>(c)) & 0xFF, 0xC0000001);
    }
    HWND suggestions = nullptr;
    ASSERT_TRUE(driver::waitFor([&] {
        // Looks for a visible top-level window with a list box directly inside it. Class #32770 is
        // the system's dialog class, so a dialog that holds a list box is not mistaken for the
        // suggestions. The handle is stored on each attempt and so holds the window once the wait
        // succeeds.
        return (suggestions = findProcessWindow(dovra_.processId(), [](HWND top) {
                    return IsWindowVisible(top) && className(top) != "#32770" &&
                           FindWindowExW(top, nullptr, L"ListBox", nullptr) != nullptr;
                })) != nullptr;
    })) << "no list of suggestions";
    const HWND shown = FindWindowExW(suggestions, nullptr, L"ListBox", nullptr);
    // "MemoDB" is already complete, so the name at the caret is "sa". Of the four listed names
    // just "Saved Preferences" starts so, in spite of the case, which makes one suggestion.
    EXPECT_TRUE(driver::waitFor([&] { return SendMessageW(shown, LB_GETCOUNT, 0, 0) == 1; }))
        << SendMessageW(shown, LB_GETCOUNT, 0, 0) << " offered";
}

// Names a List printed that a command line only carries written for it: each chosen reaches
// pilot-xfer as one argument, exactly.
TEST_F(ChooserWindow, HardNamesChosenReachPilotXferAsListed)
{
    const std::vector<std::string> hard{"my memo.pdb", "say \"hi\" now", "a\"b", "x y\\", "%PATH%", "a%OS%b",
                                        "100%", "^&|<>!", "a ^ b & c", "\\\"x\\\"", "List complete. Backup"};
    std::string output = "   Reading list of databases in RAM...\r\n";
    for (const std::string& name : hard) output += "   " + name + "\r\n";
    // Replaces the output that the constructor wrote, so it has to come before list(). The 11 in
    // the closing line matches the number of names above.
    putFile(files_.path() / "output.txt", output + "   List complete. 11 files found.\r\n");
    list();
    const HWND chooser = openChooser();
    ASSERT_NE(chooser, nullptr) << "no chooser";
    EXPECT_EQ(items(chooser), hard);
    EXPECT_TRUE(pressHeld(VK_CONTROL, 'A', [&] { return selected(chooser).size() == hard.size(); })) << "Ctrl+A";
    dovra_.press(VK_RETURN);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(chooser); })) << "Enter left the chooser open";
    dovra_.click(ids::Fetch);
    ASSERT_TRUE(driver::waitFor([&] { return records().size() == 2; }, 20000)) << "the Fetch never ran";
    std::vector<std::string> expected{"-p", "COM3", "-f"};
    // The names are expected unquoted and in the list's order, one argument each, after the three
    // arguments of the command itself.
    expected.insert(expected.end(), hard.begin(), hard.end());
    EXPECT_EQ(records().at(1).argv, expected) << dovra_.text(ids::DBNAME);
}

// A file name completed in File Name(s) reaches pilot-xfer as the folder holds it: its blank inside
// the name, its %NAME% not expanded.
TEST_F(ChooserWindow, CompletedFileNamesReachPilotXferAsTheFolderHoldsThem)
{
    SetEnvironmentVariableW(L"OS", L"Windows_NT");
    const std::filesystem::path folder = dovra_.folder() / "w9";
    std::filesystem::create_directory(folder);
    // The files are empty, as their names alone matter here.
    for (const char* name : {"my memo.pdb", "a%OS%b.pdb"}) putFile(folder / name, "");
    ASSERT_TRUE(dovra_.select(ids::COMR + 2));
    const HWND box = dovra_.control(ids::FNAME);
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    ASSERT_TRUE(driver::waitFor([&] { return dovra_.focusId() == ids::FNAME; }));
    // This test runs no List, so its count of records starts at 0.
    std::size_t transfers = 0;
    for (const char* name : {"my memo.pdb", "a%OS%b.pdb"}) {
        dovra_.type(ids::FNAME, "");
        // Types the folder and the first letter of the name, "m" or "a". The two files begin with
        // different letters, so each letter leaves one file to suggest.
        for (const char c : (folder / std::string(name, 1)).string()) {
            PostMessageW(box, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
            PostMessageW(box, WM_KEYUP, VkKeyScanW(static_cast<wchar_t>(c)) & 0xFF, 0xC0000001);
        }
        ASSERT_TRUE(driver::waitFor([&] {
            return findProcessWindow(dovra_.processId(), [](HWND top) {
                       return IsWindowVisible(top) && className(top) != "#32770" &&
                              FindWindowExW(top, nullptr, L"ListBox", nullptr) != nullptr;
                   }) != nullptr;
        })) << "no list of suggestions for " << name;
        // The down arrow moves into the suggestions, which puts the suggested name into the field.
        PostMessageW(box, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(box, WM_KEYUP, VK_DOWN, 0xC0000001);
        const std::string typed = (folder / std::string(name, 1)).string();
        // A text longer than what was typed means that the completion has arrived. Its exact form
        // is left to the check of argv below, since the field may hold the name quoted or escaped.
        ASSERT_TRUE(driver::waitFor([&] { return dovra_.text(ids::FNAME).size() > typed.size(); }))
            << dovra_.text(ids::FNAME);
        dovra_.click(ids::Install);
        ASSERT_TRUE(driver::waitFor([&] { return records().size() == transfers + 1; }, 20000))
            << "the Install never ran";
        ++transfers;
        // The path is compared as the folder holds it: "my memo.pdb" has to stay one argument, and
        // %OS% has to come through as those four characters.
        EXPECT_EQ(records().back().argv, (std::vector<std::string>{"-p", "COM3", "-i", (folder / name).string()}))
            << dovra_.text(ids::FNAME);
        // The next round's Install needs the same port, so this one must have been reported as
        // finished first.
        ASSERT_TRUE(driver::waitFor([&] { return dovra_.text(ids::StatusBar).rfind("Install on COM3 finished", 0) == 0; },
                                    20000))
            << dovra_.text(ids::StatusBar);
    }
}

// A folder and files chosen in their dialogs reach pilot-xfer as the fields then hold them: the
// folder as one argument, each file as one.
TEST_F(ChooserWindow, TheChosenFolderAndFilesReachPilotXfer)
{
    // The blank in the folder's name is what tests that the path stays one argument, in the Backup
    // and in the Install.
    const std::filesystem::path folder = dovra_.folder() / "Pilot Backup";
    std::filesystem::create_directory(folder);
    for (const char* name : {"a.prc", "my memos.pdb"}) putFile(folder / name, "");
    ASSERT_TRUE(dovra_.select(ids::COMR + 2));

    dovra_.click(ids::ChooseDirectory);
    const HWND dialog = waitForDialog(dovra_.thread(), "Select Folder");
    ASSERT_NE(dialog, nullptr) << "no folder dialog";
    SetDlgItemTextW(dialog, 0x480, folder.wstring().c_str());
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(dialog); })) << "the folder dialog stayed";
    EXPECT_EQ(dovra_.text(ids::BDIR), folder.string());
    dovra_.click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return records().size() == 1; }, 20000)) << "the Backup never ran";
    // No List ran before, so the Backup is record 0 and the Install below record 1.
    EXPECT_EQ(records().at(0).argv, (std::vector<std::string>{"-p", "COM3", "-b", folder.string()}));
    // The port is the Backup's until its end has reached the window, which the status bar then tells.
    ASSERT_TRUE(driver::waitFor([&] { return dovra_.text(ids::StatusBar).rfind("Backup on COM3 finished", 0) == 0; },
                                20000))
        << dovra_.text(ids::StatusBar);

    dovra_.click(ids::ChooseFiles);
    // The names are given without a folder, yet the Install is expected to receive full paths, so
    // this also checks that the file dialog works in the folder chosen above.
    ASSERT_TRUE(dovra_.answerFileDialog("Open", "\"a.prc\" \"my memos.pdb\"")) << "no file dialog came and went";
    dovra_.click(ids::Install);
    ASSERT_TRUE(driver::waitFor([&] { return records().size() == 2; }, 20000)) << "the Install never ran";
    EXPECT_EQ(records().at(1).argv, (std::vector<std::string>{"-p", "COM3", "-i", (folder / "a.prc").string(),
                                                              (folder / "my memos.pdb").string()}));
}

// A backup folder of two databases and a file that is none; its path holds a blank.
std::filesystem::path backupFolder(const Dovra& dovra)
{
    const std::filesystem::path folder = dovra.folder() / "Pilot Backup";
    std::filesystem::create_directory(folder);
    putFile(folder / "MemoDB.pdb", databaseBytes({}));
    putFile(folder / "Saved Preferences.prc",
            databaseBytes(madeWith([](MadeDatabase& m) { m.name = "Saved Preferences"; m.attributes = 0x0001; })));
    // Nine bytes, too few for a header. The window then shows the reason where a database's name
    // would stand, and counts the file in its summary.
    putFile(folder / "broken.pdb", "too short");
    return folder;
}

// Waits for the Backup Folder window and returns null if none became visible in time. A hidden
// window does not count, so after Close this finds the window only once it is shown again.
HWND folderWindow(const Dovra& dovra)
{
    HWND found = nullptr;
    driver::waitFor([&] {
        return (found = findProcessWindow(dovra.processId(), [](HWND window) {
                    return IsWindowVisible(window) && className(window) == folderids::windowClass;
                })) != nullptr;
    });
    return found;
}

// The window's rows once the reading has ended, each as "Database|On the organizer".
std::vector<std::string> folderRows(HWND window)
{
    // The summary holds the word "reading" until the folder has been read, then the folder's path
    // and the totals. A folder whose path contains that word would therefore make this wait run to
    // its end. The rows are read even if the wait fails, and the caller's comparison then tells.
    driver::waitFor([&] { return driver::controlText(window, folderids::Summary).find("reading") == std::string::npos; });
    const HWND list = GetDlgItem(window, folderids::Files);
    logwindow::Reader reader(list);
    std::vector<std::string> rows;
    // Joins columns 0 and 10. Before a List the second is empty, as in "MemoDB|"; after one it
    // reads "MemoDB|yes".
    for (std::size_t row = 0; row < logwindow::lineCount(list); ++row)
        rows.push_back(reader.line(row, 0) + "|" + reader.line(row, 10));
    return rows;
}

TEST_F(ChooserWindow, TheBackupFolderIsRefusedForAnEmptyOrMissingDirectory)
{
    // One text of blanks alone and one path that does not exist; both must give the same message
    // and bring the focus back to the field.
    for (const std::string& typed : {std::string("  "), (dovra_.folder() / "missing").string()}) {
        dovra_.type(ids::BDIR, typed);
        dovra_.choose(ids::BackupFolder);
        EXPECT_EQ(dovra_.closeMessageBox(), "Enter the folder to show in \"Backup/Restore/Update/Sync Directory\".")
            << typed;
        EXPECT_TRUE(dovra_.focusReturnsTo(ids::BDIR)) << typed;
    }
    EXPECT_TRUE(dovra_.showsNoOtherMessageBox());
    // Searches without asking for visibility, unlike folderWindow, so a window that was created
    // but kept hidden would be found as well.
    EXPECT_EQ(findProcessWindow(dovra_.processId(), [](HWND window) { return className(window) == folderids::windowClass; }),
              nullptr) << "the window was made for a refused command";
}

TEST_F(ChooserWindow, TheBackupFolderSetsItsFilesBesideTheListAndItsChoicesReachPilotXfer)
{
    const std::filesystem::path folder = backupFolder(dovra_);
    // Typed with a trailing backslash; the summary below must show the folder without it.
    dovra_.type(ids::BDIR, folder.string() + "\\");
    dovra_.choose(ids::BackupFolder);
    HWND window = folderWindow(dovra_);
    ASSERT_NE(window, nullptr) << "no Backup Folder window";
    EXPECT_EQ(GetWindow(window, GW_OWNER), dovra_.window());
    EXPECT_EQ(folderRows(window), (std::vector<std::string>{"MemoDB|", "Saved Preferences|",
                                                            "too short for a header: 9 bytes|"}));
    // The 9 bytes of broken.pdb are included in the 201, which leaves 192 for the two databases.
    EXPECT_EQ(driver::controlText(window, folderids::Summary), folder.string() + ": 3 files, 201 bytes");
    EXPECT_EQ(driver::controlText(window, folderids::Listing),
              "Press List to see which of these are still on the organizer.");
    PostMessageW(GetDlgItem(window, folderids::Close), BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindowVisible(window); })) << "Close left it open";

    list();
    dovra_.choose(ids::BackupFolder);
    window = folderWindow(dovra_);
    ASSERT_NE(window, nullptr) << "no Backup Folder window after the List";
    // Files and listed names are merged: the two databases in both places become one row each, the
    // two that were just listed get rows of their own, and the file that is no database stays
    // last. That makes the five rows selected below.
    EXPECT_EQ(folderRows(window),
              (std::vector<std::string>{"AddressDB|not in this folder", "MemoDB|yes", "Saved Preferences|yes",
                                        "ToDoDB|not in this folder", "too short for a header: 9 bytes|"}));
    const std::string listing = driver::controlText(window, folderids::Listing);
    EXPECT_EQ(listing.rfind("Listed on COM3 at ", 0), 0u) << listing;

    // Ctrl+A is meant for the list of files, so the list must have the focus before the key is
    // pressed.
    ASSERT_TRUE(driver::waitFor([&] { return dovra_.focus() == GetDlgItem(window, folderids::Files); }))
        << "the list has no focus";
    EXPECT_TRUE(pressHeld(VK_CONTROL, 'A', [&] {
        return SendMessageW(GetDlgItem(window, folderids::Files), LVM_GETSELECTEDCOUNT, 0, 0) == 5;
    })) << "Ctrl+A";
    // These two buttons fill the main window's fields and start no transfer; the count of records
    // below would not fit otherwise.
    PostMessageW(GetDlgItem(window, folderids::Install), BM_CLICK, 0, 0);
    PostMessageW(GetDlgItem(window, folderids::Fetch), BM_CLICK, 0, 0);
    // In the rows' order: the file that is none comes last.
    const std::string files = "\"" + (folder / "MemoDB.pdb").string() + "\" \"" +
                              (folder / "Saved Preferences.prc").string() + "\" \"" + (folder / "broken.pdb").string() + "\"";
    // Fetch was posted after Install to the same window, so once the database names have arrived
    // the file names are there too, and one wait serves both fields.
    ASSERT_TRUE(driver::waitFor([&] { return dovra_.text(ids::DBNAME) != ""; }));
    EXPECT_EQ(dovra_.text(ids::FNAME), files);
    // Four names from five selected rows: the file that is no database has no name to fetch. Its
    // path is still among the files to install above, whereas the two databases missing from the
    // folder have no path there.
    EXPECT_EQ(dovra_.text(ids::DBNAME), "AddressDB MemoDB \"Saved Preferences\" ToDoDB");

    dovra_.click(ids::Fetch);
    ASSERT_TRUE(driver::waitFor([&] { return records().size() == 2; }, 20000)) << "the Fetch never ran";
    EXPECT_EQ(records().at(1).argv,
              (std::vector<std::string>{"-p", "COM3", "-f", "AddressDB", "MemoDB", "Saved Preferences", "ToDoDB"}));
    // The port stays with the Fetch until its end is reported, so the Install must wait for that.
    ASSERT_TRUE(driver::waitFor([&] { return dovra_.text(ids::StatusBar).rfind("Fetch on COM3 finished", 0) == 0; },
                                20000))
        << dovra_.text(ids::StatusBar);
    dovra_.click(ids::Install);
    ASSERT_TRUE(driver::waitFor([&] { return records().size() == 3; }, 20000)) << "the Install never ran";
    EXPECT_EQ(records().at(2).argv,
              (std::vector<std::string>{"-p", "COM3", "-i", (folder / "MemoDB.pdb").string(),
                                        (folder / "Saved Preferences.prc").string(), (folder / "broken.pdb").string()}));
}

// Where the system has no file dialog with a folder mode, the older folder browser starts at the
// field's folder; OK takes it, Cancel changes nothing.
TEST(FolderBrowser, StandsInForTheFolderModeOfTheFileDialog)
{
    // Runs without the fixture, as no transfer is needed: a Dovra of its own, started from another
    // executable that has no folder mode.
    driver::Options options;
    options.exe = windows_path(DOVRA_WITHOUT_FOLDER_MODE_EXE);
    const Dovra dovra(options);
    const std::string folder = (dovra.folder() / "Pilot Backup").string();
    std::filesystem::create_directory(folder);
    for (const bool confirmed : {false, true}) {
        // The trailing backslash tells the two outcomes apart: OK writes the folder back without
        // it, while Cancel must leave the text exactly as typed. It is typed anew in each round,
        // so neither round depends on the other.
        dovra.type(ids::BDIR, folder + "\\");
        dovra.click(ids::ChooseDirectory);
        const HWND browser = waitForDialog(dovra.thread());
        ASSERT_NE(browser, nullptr) << "no folder browser";
        // An edit field directly inside the dialog would mean that a different dialog had opened,
        // which the wait above, given no title, would not notice.
        EXPECT_EQ(FindWindowExW(browser, nullptr, L"Edit", nullptr), nullptr) << "not the browser";
        PostMessageW(GetDlgItem(browser, confirmed ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
        ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(browser); }));
        EXPECT_EQ(dovra.text(ids::BDIR), confirmed ? folder : folder + "\\");
    }
}

}  // namespace
