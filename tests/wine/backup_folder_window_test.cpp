// The Backup Folder window made in the test's own process over folders of files made here: its rows
// as they are read, beside a List and without, its buttons and keys, a large folder, and its scaling.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup_folder_win32.h"
#include "database_bytes.h"
#include "dpi.h"
#include "fake_log.h"
#include "folder_window.h"
#include "list_view.h"
#include "form_rig.h"
#include "process_windows.h"
#include "screen_reader_name.h"
#include "temp_folder.h"
#include "wait.h"
#include "window_places.h"
#include "window_rig.h"

namespace fs = std::filesystem;

namespace {

// As the program's message loop does: the dialog manager first, for the window the message is for;
// until the queue is empty or the condition holds, asked after each message.
bool pumpWhile(const std::function<bool()>& goOn)
{
    // goOn is asked before PeekMessageW takes a message, so once it says no, the next message
    // stays in the queue. The result tells why the loop ended: true when the queue ran empty,
    // false when goOn said stop.
    MSG message{};
    while (goOn() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message is mostly for a control, while IsDialogMessageW wants the window that holds
        // it, hence the root. A thread message has no window and goes straight to dispatch. What
        // the dialog manager handles, such as Tab, must not be dispatched a second time.
        const HWND window = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (window && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return goOn();
}

void pump()
{
    pumpWhile([] { return true; });
}

// Pumps until the condition holds or the time is up; the condition is asked after each message, as
// the reading's files arrive one batch a message.
bool pumpUntil(const std::function<bool()>& condition)
{
    // The two negations cancel: pumpWhile gives false once the condition holds, which is waitFor's
    // true. An empty queue with the condition still unmet gives true, so the wait goes on.
    return waitFor([&] { return !pumpWhile([&] { return !condition(); }); });
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next step. Without binary, each newline byte in a database would be written as two.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string windowsPath(const fs::path& path)
{
    return utf8(path.wstring());
}

// A List made on port 3 at 09:30 on 5 January 2027, which the window tells as "Listed on COM3 at
// 09:30".
DatabaseListing listing(std::vector<std::string> names) { return {3, {2027, 1, 5, 9, 30, 0}, std::move(names)}; }

class BackupFolderWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        owner = makeOwnerWindow();
        ASSERT_NE(owner, nullptr);
        window.owner(owner);
    }
    void TearDown() override
    {
        // A test that never opened the window has no handle and no button to click. Close comes
        // before the owner goes, since it ends a reading still under way, and destroying the owner
        // destroys the windows it owns too.
        if (window.handle()) SendMessageW(control(folderids::Close), BM_CLICK, 0, 0);
        DestroyWindow(owner);
    }

    // A folder of a database, an application, a clipping without an extension, a .pdb that is none,
    // a file without an extension that is none, a text file and a subfolder named as a database.
    void makeFolder()
    {
        writeFile(folder.path() / "MemoDB.pdb", databaseBytes({}));
        writeFile(folder.path() / "Graffiti=20ShortCuts.prc",
                  databaseBytes(madeWith([](MadeDatabase& m) {
                      // The stored name has a space where the file's name has =20, so a test can
                      // tell which of the two a column or field shows.
                      m.name = "Graffiti ShortCuts";
                      m.attributes = 0x0001;
                      m.type = "appl";
                      m.creator = "graf";
                      // Counted in seconds from the start of 1904: 44,929 days and 75,840 seconds,
                      // which is 2027-01-04 21:04, as the rows show it.
                      m.backedUp = 3881941440;
                  })));
        writeFile(folder.path() / "Web=2FNews", databaseBytes(madeWith([](MadeDatabase& m) {
                      m.name = "Web/News";
                      m.attributes = 0x0201;
                  })));
        // Shorter than the 78 bytes of a header. Its extension still earns it a row, which says
        // what is wrong in place of a name.
        writeFile(folder.path() / "broken.pdb", std::string(40, 'x'));
        writeFile(folder.path() / "README", "not a database at all, but long enough to hold a header of 78 bytes.....");
        writeFile(folder.path() / "notes.txt", "notes");
        // The name alone would pass for a database; it gets no row because it is a folder.
        fs::create_directory(folder.path() / "sub.pdb");
    }

    // Returns when the reading is over, which is when the summary line no longer says "reading".
    // That line starts with the folder's path, so the path itself must not contain the word.
    void openAndRead(const std::optional<DatabaseListing>& listed = std::nullopt)
    {
        window.open(windowsPath(folder.path()), listed);
        ASSERT_TRUE(pumpUntil([&] { return text(folderids::Summary).find("reading") == std::string::npos; }))
            << text(folderids::Summary);
    }

    // Looked up afresh at each call, so it gives null until the window has been opened.
    HWND control(int id) const { return GetDlgItem(window.handle(), id); }
    HWND list() const { return control(folderids::Files); }
    std::string text(int id) const { return windowText(control(id)); }
    std::size_t rowCount() const { return static_cast<std::size_t>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0)); }

    std::string cell(std::size_t row, FolderColumn column) const
    {
        // The list holds no text of its own (LVS_OWNERDATA), so this asks the window for the cell
        // as drawing would. The column's enum value serves as the subitem index, so the enum must
        // keep the order of the columns. Text beyond 511 characters is cut.
        wchar_t shown[512] = {};
        LVITEMW item{};
        item.iSubItem = static_cast<int>(column);
        item.pszText = shown;
        item.cchTextMax = 512;
        SendMessageW(list(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return utf8(shown);
    }

    // Each row's cells of the columns, joined by "|".
    std::vector<std::string> rows(std::initializer_list<FolderColumn> columns) const
    {
        std::vector<std::string> shown;
        for (std::size_t row = 0; row < rowCount(); ++row) {
            std::string line;
            // The bar is left out while the line is still empty. An empty first cell would thus
            // lose the bar after it too, so ask first for a column that has text.
            for (const FolderColumn column : columns) line += (line.empty() ? "" : "|") + cell(row, column);
            shown.push_back(line);
        }
        return shown;
    }

    void select(std::initializer_list<std::size_t> chosen)
    {
        // Index -1 stands for all items: the old selection is cleared first, so exactly the chosen
        // rows end up selected.
        setItemState(list(), static_cast<std::size_t>(-1), LVIS_SELECTED, 0);
        for (const std::size_t row : chosen) setItemState(list(), row, LVIS_SELECTED, LVIS_SELECTED);
    }

    std::vector<std::size_t> selectedRows() const { return selectedItems(list()); }

    // A click of the left button in the middle of the row's first cell, with the keys given held.
    void click(std::size_t row, WPARAM keys = 0)
    {
        RECT bounds{};
        // LVM_GETITEMRECT reads from left which part of the row is wanted, then overwrites it with
        // the answer.
        bounds.left = LVIR_LABEL;
        SendMessageW(list(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
        const LPARAM at = MAKELPARAM(bounds.left + 10, (bounds.top + bounds.bottom) / 2);
        // Posted, not sent, so that the release is already in the queue while the list handles the
        // press: a list view may wait there to see whether a drag begins. The held keys travel in
        // wParam.
        PostMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        PostMessageW(list(), WM_LBUTTONUP, keys, at);
        pump();
    }

    std::size_t selectedCount() const { return static_cast<std::size_t>(SendMessageW(list(), LVM_GETSELECTEDCOUNT, 0, 0)); }

    // A click of the left button on the column's header, as the user sorts.
    void clickHeader(FolderColumn column)
    {
        const HWND header = reinterpret_cast<HWND>(SendMessageW(list(), LVM_GETHEADER, 0, 0));
        RECT bounds{};
        // The rectangle is in the header's own coordinates, as the mouse messages need. Its middle
        // keeps clear of the dividers, where a press would start resizing the column.
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&bounds));
        const LPARAM at = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        pump();
    }

    // Members are made in this order and destroyed in reverse. The window is built from commands,
    // the rig's form and listed, so it must stay below them, and the folder it reads outlasts it.
    TempFolder folder{"backup-folder"};
    FormRig rig;
    StaysOpen lifetime;
    CommandRunner commands{rig.msgBox, lifetime};
    ListedDatabases listed;
    BackupFolderWin32 window{commands, rig.form, listed};
    HWND owner = nullptr;
};

TEST_F(BackupFolderWindowTest, ShowsEachBackupFileAsItsHeaderReadsWithoutAList)
{
    makeFolder();
    EXPECT_EQ(window.handle(), nullptr) << "made before it was asked for";
    openAndRead();
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_EQ(GetWindow(window.handle(), GW_OWNER), owner);
    EXPECT_EQ(windowText(window.handle()), "Backup Folder - Dovra");
    EXPECT_EQ(GetWindowLongW(window.handle(), GWL_STYLE) & WS_THICKFRAME, WS_THICKFRAME);
    EXPECT_EQ(className(list()), "SysListView32");
    // Report view with rows supplied on demand, and no LVS_SINGLESEL, so that several rows can be
    // selected.
    EXPECT_EQ(GetWindowLongW(list(), GWL_STYLE) & (LVS_TYPEMASK | LVS_OWNERDATA | LVS_SINGLESEL),
              LVS_REPORT | LVS_OWNERDATA);
    EXPECT_EQ(windowText(list()), "Backup files");
    EXPECT_EQ(GetFocus(), list());
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 11);
    // Sorted by the first column without regard to case: "too short" comes before "Web", though a
    // capital W has the lower code. The last cell is empty in each row because no List was given.
    EXPECT_EQ(rows({FolderColumn::Database, FolderColumn::Kind, FolderColumn::Type, FolderColumn::Creator,
                    FolderColumn::Records, FolderColumn::Size, FolderColumn::BackedUp, FolderColumn::File,
                    FolderColumn::OnOrganizer}),
              (std::vector<std::string>{
                  "Graffiti ShortCuts|application|appl|graf|2|98 bytes|2027-01-04 21:04|Graffiti=20ShortCuts.prc|",
                  "MemoDB|database|DATA|memo|2|94 bytes|never|MemoDB.pdb|",
                  "too short for a header: 40 bytes|||||40 bytes||broken.pdb|",
                  "Web/News|clipping|DATA|memo|2|98 bytes|never|Web=2FNews|"}));
    // 98 + 94 + 40 + 98 = 330 bytes, the unreadable file counted too. The date is that of the one
    // file with a backup time.
    EXPECT_EQ(text(folderids::Summary), windowsPath(folder.path()) + ": 4 files, 330 bytes, last backed up 2027-01-04 21:04");
    EXPECT_EQ(text(folderids::Listing), "Press List to see which of these are still on the organizer.");
}

TEST_F(BackupFolderWindowTest, SetsTheRowsBesideTheNewestList)
{
    makeFolder();
    openAndRead(listing({"MemoDB", "AddressDB", "Web/News"}));
    // A listed name without a file gets a row of its own. Files are matched by the name in the
    // header: Web=2FNews is found as Web/News. The file without a readable header has no name to
    // look up, so its cell stays empty.
    EXPECT_EQ(rows({FolderColumn::Database, FolderColumn::OnOrganizer}),
              (std::vector<std::string>{"AddressDB|not in this folder", "Graffiti ShortCuts|no", "MemoDB|yes",
                                        "too short for a header: 40 bytes|", "Web/News|yes"}));
    // Counts the names in the List, not the five rows.
    EXPECT_EQ(text(folderids::Listing), "Listed on COM3 at 09:30: 3 databases");
}

TEST_F(BackupFolderWindowTest, InstallAndFetchSelectedFillTheFieldsAsTheDialogAndTheChooserDo)
{
    makeFolder();
    openAndRead(listing({"AddressDB"}));
    // AddressDB (not in this folder), Graffiti ShortCuts, MemoDB, broken.pdb, Web/News
    select({0, 1, 2});
    // Row 0 is selected as well, but AddressDB has no file here, so two paths are expected.
    SendMessageW(control(folderids::Install), BM_CLICK, 0, 0);
    const std::string in = windowsPath(folder.path()) + "\\";
    // The file names hold no spaces, but the temporary folder's path may, and then each path is
    // put in quotes.
    const std::string expectedFiles = (in.find(' ') == std::string::npos ? in + "Graffiti=20ShortCuts.prc"
                                                                          : '"' + in + "Graffiti=20ShortCuts.prc\"") +
                                      ' ' + (in.find(' ') == std::string::npos ? in + "MemoDB.pdb" : '"' + in + "MemoDB.pdb\"");
    EXPECT_EQ(rig.fields.text(TextField::FNAME), expectedFiles);
    select({0, 1, 4});
    SendMessageW(control(folderids::Fetch), BM_CLICK, 0, 0);
    // Fetch takes the names as the organizer has them, with the space, so Graffiti ShortCuts needs
    // quotes. AddressDB counts here, though it has no file in the folder.
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "AddressDB \"Graffiti ShortCuts\" Web/News");
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

TEST_F(BackupFolderWindowTest, AHeaderClickSortsByItsColumnAndAgainReversesKeepingTheSelection)
{
    makeFolder();
    openAndRead();
    select({0});  // Graffiti ShortCuts
    clickHeader(FolderColumn::Size);
    // The sizes are 40, 94, 98 and 98 bytes. The second click turns the whole order round, the two
    // equal rows included.
    EXPECT_EQ(rows({FolderColumn::File}),
              (std::vector<std::string>{"broken.pdb", "MemoDB.pdb", "Graffiti=20ShortCuts.prc", "Web=2FNews"}));
    clickHeader(FolderColumn::Size);
    EXPECT_EQ(rows({FolderColumn::File}),
              (std::vector<std::string>{"Web=2FNews", "Graffiti=20ShortCuts.prc", "MemoDB.pdb", "broken.pdb"}));
    EXPECT_EQ(selectedCount(), 1u);
    // The selection belongs to the file, not to the position: Graffiti ShortCuts was row 0 before
    // the sorting and is row 1 now. Starting from -1 lets the search include row 0.
    EXPECT_EQ(SendMessageW(list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
}

TEST_F(BackupFolderWindowTest, ClicksPickRowsWithCtrlAndShiftAsInExplorer)
{
    makeFolder();
    openAndRead();
    click(0);
    // A Ctrl click adds row 2 and makes it the anchor. The Shift click on row 3 then selects from
    // the anchor, 2 to 3, and drops row 0.
    click(2, MK_CONTROL);
    EXPECT_EQ(selectedRows(), (std::vector<std::size_t>{0, 2}));
    click(3, MK_SHIFT);
    EXPECT_EQ(selectedRows(), (std::vector<std::size_t>{2, 3}));
    click(1);
    EXPECT_EQ(selectedRows(), std::vector<std::size_t>{1});
}

TEST_F(BackupFolderWindowTest, TabGoesFromTheListThroughTheButtonsAndBack)
{
    makeFolder();
    openAndRead();
    std::vector<int> reached;
    for (int press = 0; press < 5; ++press) {
        // Both messages are posted before any is handled, so they go to the same control. Focus
        // moves during pump, where the dialog manager sees the Tab; dispatched directly, it would
        // move nothing.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, 0xC0000001);
        pump();
        reached.push_back(GetDlgCtrlID(GetFocus()));
    }
    // Focus starts on the list, so four presses visit the buttons and the fifth comes back round.
    EXPECT_EQ(reached, (std::vector<int>{folderids::Install, folderids::Fetch, folderids::Refresh, folderids::Close,
                                         folderids::Files}));
}

TEST_F(BackupFolderWindowTest, TheListAndEveryButtonHaveTheirAccessibleNames)
{
    CoInitialize(nullptr);
    makeFolder();
    openAndRead();
    // The list shows no caption of its own, so the name a screen reader tells has to be given to
    // it apart from its contents.
    const std::pair<int, const char*> names[] = {{folderids::Files, "Backup files"},
                                                 {folderids::Install, "Install Selected"},
                                                 {folderids::Fetch, "Fetch Selected"},
                                                 {folderids::Refresh, "Refresh"},
                                                 {folderids::Close, "Close"}};
    for (const auto& [id, name] : names) EXPECT_EQ(accessibleName(control(id)), name) << "control " << id;
    CoUninitialize();
}

TEST_F(BackupFolderWindowTest, CtrlASelectsEveryRowAndEscapeHidesTheWindow)
{
    makeFolder();
    openAndRead();
    SetFocus(list());
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // A posted key message does not change the key state, so Ctrl is marked as down (the high bit)
    // in this thread's own table. It must stay so until pump has handled the A, and be cleared
    // before Escape, which would otherwise arrive as Ctrl+Escape.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(list(), WM_KEYDOWN, 'A', 1);
    pump();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(selectedCount(), 4u);
    PostMessageW(list(), WM_KEYDOWN, VK_ESCAPE, 1);
    pump();
    EXPECT_FALSE(IsWindowVisible(window.handle()));
}

TEST_F(BackupFolderWindowTest, AFileThatCannotBeReadIsShownNotReadWithWhy)
{
    writeFile(folder.path() / "MemoDB.pdb", databaseBytes({}));
    writeFile(folder.path() / "Held.pdb", databaseBytes({}));
    // A share mode of 0 makes each further open fail with error 32, even from this same process.
    // The handle must stay open until the reading is over, and is closed before the checks so that
    // a failed one cannot leave the file held.
    const HANDLE held = CreateFileW((folder.path() / "Held.pdb").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    openAndRead();
    CloseHandle(held);
    const std::vector<std::string> shown = rows({FolderColumn::Database, FolderColumn::File});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "MemoDB|MemoDB.pdb");
    // rfind from position 0 asks whether the text starts so. What follows the number is the
    // system's wording, which varies with its language, so it is not compared.
    EXPECT_EQ(shown[1].rfind("not read: Error 32: ", 0), 0u) << shown[1];
    EXPECT_NE(shown[1].find("|Held.pdb"), std::string::npos) << shown[1];
}

// Windows-1252 where Windows is not Japanese; Shift-JIS where it is, with a trail byte that is the
// backslash's (the second byte of 表). Run under en_US and under ja_JP.
TEST_F(BackupFolderWindowTest, ANameInTheOrganizersCodePageShowsAsWindowsShowsIt)
{
    const bool japanese = GetACP() == 932;
    const std::string stored = japanese ? "\x95\x5C\x8E\xA6 M\x83\x81\x83\x82" : "Adressen M\xE4rz";
    // The same text in UTF-8: the ä stored as E4 becomes C3 A4, and 表 stored as 95 5C becomes E8
    // A1 A8. The file's own name is plain ASCII, so the header's name alone is put to the test.
    const std::string shown = japanese ? "\xE8\xA1\xA8\xE7\xA4\xBA M\xE3\x83\xA1\xE3\x83\xA2" : "Adressen M\xC3\xA4rz";
    writeFile(folder.path() / "Names.pdb", databaseBytes(madeWith([&](MadeDatabase& m) { m.name = stored; })));
    openAndRead();
    EXPECT_EQ(rows({FolderColumn::Database}), std::vector<std::string>{shown});
}

TEST_F(BackupFolderWindowTest, ALargeFolderShowsItsRowsAsTheyAreReadAndRefreshStartsAgain)
{
    // Enough files that the reading needs many batches, so that a pump can find it half done.
    constexpr std::size_t count = 5000;
    const std::string bytes = databaseBytes({});
    for (std::size_t i = 0; i < count; ++i) writeFile(folder.path() / ("db" + std::to_string(i) + ".pdb"), bytes);
    window.open(windowsPath(folder.path()), std::nullopt);
    // The window is this thread's, so that each pump is the window answering; rows come while the
    // line above still says how far the reading has got.
    bool seenPart = false;
    ASSERT_TRUE(pumpUntil([&] {
        const std::string summary = text(folderids::Summary);
        // The finished line is let through first, since it has neither of the two endings checked
        // next. While reading, the line ends in ": reading" or tells how many of the 5,000 are
        // done.
        if (summary.find("reading") == std::string::npos) return true;
        if (!summary.ends_with(": reading") && !summary.ends_with(" of 5,000 files")) ADD_FAILURE() << summary;
        // Strictly between none and all: this is what proves that rows appear before the reading
        // ends.
        if (rowCount() > 0 && rowCount() < count) seenPart = true;
        return false;
    }));
    EXPECT_TRUE(seenPart) << "every row came at once";
    EXPECT_EQ(rowCount(), count);
    // 5,000 files of 94 bytes are 470,000 bytes, and divided by 1,024 that is 459.0 KB. None has a
    // backup time, so no date follows.
    EXPECT_EQ(text(folderids::Summary), windowsPath(folder.path()) + ": 5,000 files, 459.0 KB");
    // Refresh stops nothing that has ended and reads the folder again, now one file less.
    fs::remove(folder.path() / "db0.pdb");
    SendMessageW(control(folderids::Refresh), BM_CLICK, 0, 0);
    // Checked before any pumping. The files arrive by messages, so the new reading cannot have
    // finished yet.
    EXPECT_NE(text(folderids::Summary).find("reading"), std::string::npos);
    ASSERT_TRUE(pumpUntil([&] { return text(folderids::Summary).find("reading") == std::string::npos; }));
    EXPECT_EQ(rowCount(), count - 1);
}

TEST_F(BackupFolderWindowTest, CloseWhileReadingStopsTheReading)
{
    const std::string bytes = databaseBytes({});
    for (std::size_t i = 0; i < 2000; ++i) writeFile(folder.path() / ("db" + std::to_string(i) + ".pdb"), bytes);
    window.open(windowsPath(folder.path()), std::nullopt);
    // No message is pumped between open and Close, so the reading is still under way when it is
    // stopped.
    SendMessageW(control(folderids::Close), BM_CLICK, 0, 0);
    const std::size_t shown = rowCount();
    const std::string summary = text(folderids::Summary);
    // Nothing more arrives once closed: whatever was posted before finds no reading to take from.
    pump();
    EXPECT_EQ(rowCount(), shown);
    EXPECT_EQ(text(folderids::Summary), summary);
    // Shows that the reading really was cut short: had it finished before Close, the two checks
    // above would prove nothing.
    EXPECT_NE(summary.find("reading"), std::string::npos) << summary;
}

// Written out here, not from the table, so that a wrong table shows.
struct ExpectedPlace {
    int id;
    ExpectedEdges at96;
    ExpectedEdges at144;
};

// Each edge at 144 dpi is one and a half times that at 96: 46 becomes 69, and -34 becomes -51.
constexpr ExpectedPlace expectedPlaces[] = {
    {folderids::Summary, {8, 8, -8, 24}, {12, 12, -12, 36}},
    {folderids::Listing, {8, 24, -8, 40}, {12, 36, -12, 60}},
    {folderids::Files, {8, 46, -8, -42}, {12, 69, -12, -63}},
    {folderids::Install, {8, -34, 112, -8}, {12, -51, 168, -12}},
    {folderids::Refresh, {232, -34, 336, -8}, {348, -51, 504, -12}},
    {folderids::Close, {-112, -34, -8, -8}, {-168, -51, -12, -12}},
};

TEST_F(BackupFolderWindowTest, LaysOutAt96DpiAndAgainWhenTheDpiChangesTo144)
{
    makeFolder();
    openAndRead();
    // Measured anew at each call, because the client area changes with the dpi and the negative
    // edges depend on it.
    const auto client = [&] {
        RECT r{};
        GetClientRect(window.handle(), &r);
        return r;
    };
    const auto placeOf = [&](int id) { return placeIn(window.handle(), control(id)); };
    const RECT at96 = client();
    EXPECT_EQ(at96.right, folderClientWidth);
    EXPECT_EQ(at96.bottom, folderClientHeight);
    for (const ExpectedPlace& place : expectedPlaces)
        EXPECT_EQ(placeOf(place.id), resolved(place.at96, at96)) << "control " << place.id << " at 96 dpi";
    EXPECT_EQ(fontHeight(list()), dpi::messageFont(96).lfHeight);
    const auto databaseWidth = SendMessageW(list(), LVM_GETCOLUMNWIDTH, 0, 0);

    moveTo144Dpi(window.handle());
    const RECT at144 = client();
    // The exact new size is not fixed here; the places below are worked out from whatever client
    // area results.
    EXPECT_GT(at144.right, at96.right);
    for (const ExpectedPlace& place : expectedPlaces)
        EXPECT_EQ(placeOf(place.id), resolved(place.at144, at144)) << "control " << place.id << " at 144 dpi";
    EXPECT_EQ(fontHeight(list()), dpi::messageFont(144).lfHeight);
    // Multiplied before dividing, since 3 / 2 alone would be 1 in whole numbers. The columns must
    // grow with the font, or their text would be cut.
    EXPECT_EQ(SendMessageW(list(), LVM_GETCOLUMNWIDTH, 0, 0), databaseWidth * 3 / 2);
}

}  // namespace
