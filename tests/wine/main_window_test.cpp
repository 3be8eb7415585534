// The real Dovra.exe driven from another process: its layout, captions, keyboard, menus, message
// boxes, text in any script, closes that arrive while a command runs, a start that fails, and the
// Backup road through the stand-in pilot-xfer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "about_text.h"
#include "dovra_driver.h"
#include "environment.h"
#include "file_bytes.h"
#include "form_fields.h"
#include "log_window.h"
#include "prefix_dpi.h"
#include "stand_in_log.h"
#include "temp_folder.h"

using driver::Dovra;
using driver::Rect;

namespace {

// Dovra with the stand-in pilot-xfer first on its PATH, logging to a folder of its own.
class WithStandIn {
public:
    // options() runs while dovra_ is being built and reads log_, so log_ must already exist.
    // Members are built in declaration order, whatever order an initialiser list gives.
    WithStandIn() : dovra_(options()) {}

    Dovra& dovra() { return dovra_; }
    // Reads the log afresh on each call, so a waitFor around it sees records that arrive after the
    // click.
    std::vector<StandInRecord> records() const { return readStandInLog(log_); }

private:
    driver::Options options() const { return {{{"DOVRA_STAND_IN_LOG", log_}}, standInFolder()}; }

    // Keep the order logs_, log_, dovra_: each is built from the one before it. Destruction runs
    // the other way, so dovra_ goes before the folder that holds its log.
    TempFolder logs_{"stand-in"};
    std::string log_ = logs_.file("stand-in.log");
    Dovra dovra_;
};

// Dovra started while the prefix is at the given DPI; the prefix goes back once it runs.
std::unique_ptr<Dovra> startAtDpi(DWORD dpi, const driver::Options& options = {})
{
    // Destroyed only after the return expression has been evaluated, so the whole Dovra
    // constructor runs under the new DPI and the old one is back before the caller gets the
    // pointer.
    PrefixDpi setting(dpi);
    return std::make_unique<Dovra>(options);
}

TEST(MainWindow, StartsWithCaptionClearedFieldsAndFocusOnBackup)
{
    Dovra dovra;
    EXPECT_EQ(driver::windowText(dovra.window()), "Dovra");
    EXPECT_FALSE(IsIconic(dovra.window()));
    EXPECT_FALSE(IsZoomed(dovra.window()));
    for (int id : {ids::BDIR, ids::FNAME, ids::DBNAME}) EXPECT_EQ(dovra.text(id), "") << "control " << id;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dovra.check(ids::COMR + i), i == 0 ? BST_CHECKED : BST_UNCHECKED) << "COMR " << i;
    EXPECT_EQ(dovra.text(ids::OtherPort), "");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dovra.check(ids::SPEED + i), i == 2 ? BST_CHECKED : BST_UNCHECKED) << "speed " << i;
    EXPECT_EQ(dovra.check(ids::ROM), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::EXCLUDE), BST_UNCHECKED);
    EXPECT_EQ(dovra.focusId(), ids::Backup);
    // Enter and Escape arrive as ids 1 and 2: no control may carry them.
    EXPECT_EQ(dovra.control(IDOK), nullptr);
    EXPECT_EQ(dovra.control(IDCANCEL), nullptr);
}

// One control's place at both scales, as left, top, width and height in pixels.
struct ExpectedRect {
    int id;
    Rect at96;
    // Not simply 1.5 times at96, because MulDiv rounds halves up. A width of 1695 twips is 113
    // pixels at 96 DPI and 169.5 at 144, which becomes 170.
    Rect at144;
};

// Twips scaled by MulDiv(twips, dpi, 1440); option buttons sit at their frame's offset.
const ExpectedRect expectedRects[] = {
    {ids::Backup, {8, 8, 113, 25}, {12, 12, 170, 38}},
    {ids::List, {8, 296, 113, 25}, {12, 444, 170, 38}},
    {ids::Label1, {224, 48, 193, 17}, {336, 72, 290, 26}},
    {ids::BDIR, {200, 64, 241, 25}, {300, 96, 362, 38}},
    {ids::ChooseDirectory, {444, 64, 20, 25}, {666, 96, 30, 38}},
    {ids::ChooseFiles, {444, 128, 20, 25}, {666, 192, 30, 38}},
    {ids::ChooseDatabases, {444, 192, 20, 25}, {666, 288, 30, 38}},
    {ids::Frame1, {192, 224, 113, 154}, {288, 336, 170, 231}},
    {ids::Frame2, {328, 224, 121, 154}, {492, 336, 182, 231}},
    {ids::COMR + 4, {216, 332, 57, 17}, {324, 498, 86, 26}},
    // A drop-down box takes the height its font gives it.
    {ids::OtherPort, {216, 352, 81, 20}, {324, 528, 122, 26}},
    {ids::COMR + 2, {216, 288, 57, 17}, {324, 432, 86, 26}},
    {ids::SPEED + 5, {352, 320, 57, 17}, {528, 480, 86, 26}},
    {ids::EXCLUDE, {8, 352, 97, 17}, {12, 528, 146, 26}},
};

// The status bar below the layout, as wide as the client area, which grows by its height: as tall
// as its font at the DPI needs, a little more than the caption font's 12 or 18 pixels.
void expectLayout(const Dovra& dovra, bool at144)
{
    const Rect layout = at144 ? Rect{0, 0, 702, 570} : Rect{0, 0, 468, 380};
    const Rect bar = dovra.rect(ids::StatusBar);
    EXPECT_EQ((Rect{bar.left, bar.top, bar.width, 0}), (Rect{0, layout.height, layout.width, 0}));
    EXPECT_GE(bar.height, at144 ? 22 : 15);
    EXPECT_LE(bar.height, at144 ? 40 : 27);
    EXPECT_EQ(dovra.clientRect(), (Rect{0, 0, layout.width, layout.height + bar.height}));
    for (const ExpectedRect& expected : expectedRects)
        EXPECT_EQ(dovra.rect(expected.id), at144 ? expected.at144 : expected.at96) << "control " << expected.id;
}

TEST(MainWindow, LaysOutInTwipsAt96Dpi)
{
    // The temporary pointer lives to the end of the full expression, so the program is still
    // running while expectLayout measures it.
    expectLayout(*startAtDpi(96), false);
}

TEST(MainWindow, ResizingMovesAndResizesNothing)
{
    const auto started = startAtDpi(96);
    const Dovra& dovra = *started;
    // 300 is narrower than the 468 pixel client area and 900 is wider, so each wait below can only
    // end once its own resize has taken effect. The controls are measured after both.
    SetWindowPos(dovra.window(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.clientRect().width < 468; }));
    SetWindowPos(dovra.window(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.clientRect().width > 468; }));
    for (const ExpectedRect& expected : expectedRects)
        EXPECT_EQ(dovra.rect(expected.id), expected.at96) << "control " << expected.id;
}

// The released Dovra, and Dovra built to find none of the DPI functions newer than Windows 7.
class At144Dpi : public testing::TestWithParam<const char*> {};

TEST_P(At144Dpi, LaysOutScaled)
{
    driver::Options options;
    options.exe = windows_path(GetParam());
    expectLayout(*startAtDpi(144, options), true);
}

INSTANTIATE_TEST_SUITE_P(DpiLookups, At144Dpi, testing::Values(DOVRA_EXE, DOVRA_WITHOUT_DPI_FUNCTIONS_EXE),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? "NewerFunctions" : "Windows7Fallbacks";
                         });

// The View menu's one item opens the Transfer Log, owned by the window and made at the DPI the
// program started with; asked again, the same window comes back.
class TransferLogMenu : public testing::TestWithParam<DWORD> {};

TEST_P(TransferLogMenu, OpensTheOneLogWindowScaledToTheDpi)
{
    const auto started = startAtDpi(GetParam());
    const Dovra& dovra = *started;
    const auto logWindow = [&] {
        return findProcessWindow(dovra.processId(), [](HWND window) {
            return IsWindowVisible(window) && className(window) == logids::windowClass;
        });
    };
    dovra.choose(ids::TransferLog);
    HWND shown = nullptr;
    ASSERT_TRUE(driver::waitFor([&] { return (shown = logWindow()) != nullptr; }));
    EXPECT_EQ(driver::windowText(shown), "Transfer Log - Dovra");
    EXPECT_EQ(GetWindow(shown, GW_OWNER), dovra.window());
    RECT client{};
    GetClientRect(shown, &client);
    EXPECT_EQ(client.right, MulDiv(logClientWidth, static_cast<int>(GetParam()), 96));
    EXPECT_EQ(client.bottom, MulDiv(logClientHeight, static_cast<int>(GetParam()), 96));
    RECT close{};
    GetWindowRect(GetDlgItem(shown, logids::Close), &close);
    EXPECT_EQ(close.right - close.left, MulDiv(88, static_cast<int>(GetParam()), 96));

    PostMessageW(shown, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver::waitFor([&] { return !IsWindowVisible(shown); }));
    dovra.choose(ids::TransferLog);
    ASSERT_TRUE(driver::waitFor([&] { return logWindow() != nullptr; }));
    EXPECT_EQ(logWindow(), shown);
}

INSTANTIATE_TEST_SUITE_P(Dpi, TransferLogMenu, testing::Values(DWORD{96}, DWORD{144}));

TEST(MainWindow, TabFollowsTheTabColumn)
{
    Dovra dovra;
    ASSERT_EQ(dovra.focusId(), ids::Backup);
    // The port group is reached at its selected button, as is the speed group.
    const std::vector<int> expected = {
        ids::Restore, ids::Update, ids::Sync,   ids::Fetch, ids::Merge,     ids::Install,   ids::Delete, ids::List,
        ids::Purge,   ids::BDIR,   ids::ChooseDirectory, ids::FNAME, ids::ChooseFiles, ids::DBNAME,
        ids::ChooseDatabases, ids::ROM, ids::COMR + 0, ids::OtherPort, ids::SPEED + 2, ids::EXCLUDE, ids::Backup,
    };
    std::vector<int> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) seen.push_back(dovra.tab());
    EXPECT_EQ(seen, expected);
}

TEST(MainWindow, ArrowKeysMoveWithinOneOptionGroup)
{
    Dovra dovra;
    // The arrow key acts on the focused button, so the focus must be on COM1 before the key is
    // pressed.
    ASSERT_TRUE(dovra.tabTo(ids::COMR + 0));
    dovra.press(VK_DOWN);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.focusId() == ids::COMR + 1; }));
    // The selection gets a wait of its own, since the focus may be seen on the new button before
    // its check mark is.
    EXPECT_TRUE(driver::waitFor([&] { return dovra.check(ids::COMR + 1) == BST_CHECKED; }));
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    // The speed buttons are option buttons in the same window, so this shows that the arrow key
    // stayed inside the port group.
    EXPECT_EQ(dovra.check(ids::SPEED + 2), BST_CHECKED);
}

TEST(MainWindow, ChoosingAPortLeavesTheSpeed)
{
    Dovra dovra;
    dovra.click(ids::COMR + 2);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::COMR + 2) == BST_CHECKED; }));
    // Selecting COM3 must clear COM1, while the speed at SPEED + 2 stays. Without separate groups
    // one choice would clear the other.
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 2), BST_CHECKED);
}

TEST(MainWindow, ACheckBoxClickTogglesBetweenClearAndTicked)
{
    Dovra dovra;
    dovra.click(ids::ROM);
    // Each click is waited for before the next, so the second click surely starts from a ticked
    // box.
    EXPECT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_CHECKED; }));
    dovra.click(ids::ROM);
    EXPECT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_UNCHECKED; }));
    EXPECT_EQ(dovra.check(ids::EXCLUDE), BST_UNCHECKED);
}

TEST(MainWindow, AboutShowsTheFiveParagraphsOwnedByTheWindow)
{
    Dovra dovra;
    dovra.choose(ids::About);
    const HWND box = dovra.messageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), dovra.window());
    EXPECT_FALSE(IsWindowEnabled(dovra.window()));
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
    EXPECT_EQ(GetDlgItem(box, 20), nullptr) << "the box shows an icon";
    EXPECT_EQ(dovra.closeMessageBox(), expectedAboutText);
    EXPECT_TRUE(IsWindowEnabled(dovra.window()));
}

TEST(MainWindow, ClearFieldsRestoresTheStartValues)
{
    Dovra dovra;
    dovra.type(ids::BDIR, "C:\\pilot");
    dovra.type(ids::FNAME, "skip.txt");
    dovra.type(ids::DBNAME, "MemoDB");
    dovra.click(ids::COMR + 3);
    dovra.click(ids::SPEED + 5);
    dovra.click(ids::ROM);
    dovra.click(ids::EXCLUDE);
    // EXCLUDE was clicked last, so once it shows its tick the earlier input has been handled too,
    // and the clear command starts from fields that are all changed.
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::EXCLUDE) == BST_CHECKED; }));
    dovra.choose(ids::clearem);
    // EXCLUDE going clear is the sign that the command has run. The checks after it read their
    // controls once, without waiting.
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::EXCLUDE) == BST_UNCHECKED; }));
    for (int id : {ids::BDIR, ids::FNAME, ids::DBNAME}) EXPECT_EQ(dovra.text(id), "") << "control " << id;
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_CHECKED);
    EXPECT_EQ(dovra.check(ids::COMR + 3), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 2), BST_CHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 5), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::ROM), BST_UNCHECKED);
}

TEST(MainWindow, BackupRunsTheStandInWithSpeedPortAndDirectory)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    dovra.type(ids::BDIR, "  C:\\pilot backup\\ ");
    dovra.click(ids::COMR + 2);  // the test port
    dovra.click(ids::SPEED + 5);
    dovra.click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return !run.records().empty(); }, 20000)) << "pilot-xfer never ran";
    const std::vector<StandInRecord> records = run.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].pilotRate, "57600");
    EXPECT_EQ(records[0].arguments, " -p COM3 -b \"C:\\pilot backup\"");
    EXPECT_EQ(dovra.text(ids::BDIR), "C:\\pilot backup");
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
}

// One reason for Backup to refuse. With exclude false the directory is left empty; with exclude
// true a directory is given and the box is ticked, but the file name stays empty.
struct Refusal {
    const char* name;
    bool exclude;
    const char* message;
};

class RefusedBackup : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedBackup, ShowsItsMessageAndRunsNothing)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    dovra.click(ids::COMR + 2);
    if (GetParam().exclude) {
        dovra.type(ids::BDIR, "C:\\pilot");
        dovra.click(ids::EXCLUDE);
    }
    dovra.click(ids::Backup);
    EXPECT_EQ(dovra.closeMessageBox(), GetParam().message);
    EXPECT_TRUE(dovra.showsNoOtherMessageBox()) << "a second message";
    EXPECT_TRUE(run.records().empty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RefusedBackup,
                         testing::Values(Refusal{"NoDirectory", false, "You need to enter a \"backup to\" directory"},
                                         Refusal{"NoExcludeList", true,
                                                 "You need to enter the full path/filename of the file containing "
                                                 "the list of database(s) to exclude"}),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(MainWindow, EnterInATextBoxAndEscapeStartNothing)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    // Left untidy on purpose of the later check: a command's check would turn this into C:\pilot,
    // so finding it unchanged shows that neither key started one.
    dovra.type(ids::BDIR, " C:\\pilot\\");
    dovra.click(ids::COMR + 2);
    ASSERT_TRUE(dovra.tabTo(ids::BDIR));
    dovra.press(VK_RETURN);
    dovra.press(VK_ESCAPE);
    // Posted after the keys, so handled after them: the first box must be this one.
    dovra.choose(ids::About);
    const std::string shown = dovra.closeMessageBox();
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // text is checked in the About test.
    EXPECT_EQ(shown.rfind("Dovra vs 1.1", 0), 0u) << shown;
    EXPECT_EQ(dovra.text(ids::BDIR), " C:\\pilot\\") << "a check ran";
    EXPECT_TRUE(run.records().empty());
    EXPECT_FALSE(dovra.exited(0));
}

constexpr const char* savedMessage = "The file has been saved!";

TEST(MainWindow, ProfileSavedAndOpenedAgainThroughTheMenu)
{
    Dovra dovra;
    const std::string profile = (dovra.folder() / "mine.pxf").string();
    dovra.type(ids::BDIR, "C:\\pilot");
    dovra.type(ids::DBNAME, "MemoDB");
    dovra.click(ids::COMR + 1);
    dovra.click(ids::SPEED + 4);
    dovra.click(ids::ROM);
    dovra.choose(ids::Saveas);
    ASSERT_TRUE(dovra.answerFileDialog("Save As", profile));
    EXPECT_EQ(dovra.closeMessageBox(), savedMessage);

    dovra.choose(ids::clearem);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.text(ids::BDIR).empty(); }));
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.answerFileDialog("Open", profile));
    ASSERT_TRUE(driver::waitFor([&] { return dovra.text(ids::BDIR) == "C:\\pilot"; }));
    EXPECT_EQ(dovra.text(ids::FNAME), "");
    EXPECT_EQ(dovra.text(ids::DBNAME), "MemoDB");
    EXPECT_EQ(dovra.check(ids::COMR + 1), BST_CHECKED);
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 4), BST_CHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 2), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::ROM), BST_CHECKED);
    EXPECT_EQ(dovra.check(ids::EXCLUDE), BST_UNCHECKED);
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
}

TEST(MainWindow, CancelledOpenChangesNothingAndSaysNothing)
{
    Dovra dovra;
    dovra.type(ids::FNAME, "kept.txt");
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.cancelFileDialog("Open"));
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
    EXPECT_EQ(dovra.text(ids::FNAME), "kept.txt");
    EXPECT_TRUE(IsWindowEnabled(dovra.window()));
}

TEST(MainWindow, AGreyedBoxFromAProfileIsTickedByAClick)
{
    Dovra dovra;
    const std::filesystem::path profile = dovra.folder() / "greyed.pxf";
    // A profile is seven lines: three texts with the directory first, the port number, the speed,
    // then the ROM and EXCLUDE states. The 2 in the sixth line is the value of BST_INDETERMINATE.
    putFile(profile, "\r\n\r\n\r\n1\r\n9600\r\n2\r\n0\r\n");
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.answerFileDialog("Open", profile.string()));
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_INDETERMINATE; }));
    dovra.click(ids::ROM);
    // From greyed, one click must lead to ticked and not to clear. Later clicks alternate between
    // the two, as the toggle test shows.
    EXPECT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_CHECKED; }));
}

// The box beside Other: the test ports COM7 and COM12 are mapped to ptys in the prefix, COM9 to
// nothing.
namespace other_port {

HWND textBox(const Dovra& dovra)
{
    return FindWindowExA(dovra.control(ids::OtherPort), nullptr, "Edit", nullptr);
}

// Typed key by key into the box's text box, through Dovra's own message loop.
void typeKeys(const Dovra& dovra, const std::string& typed)
{
    for (char c : typed) PostMessageA(textBox(dovra), WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Opens the list, as a click on its button does, and closes it again; what it held while open.
// (Across processes Wine hands the ANSI form of a list's text back in UTF-16: the wide one it is.)
std::vector<std::string> droppedList(const Dovra& dovra)
{
    const HWND box = dovra.control(ids::OtherPort);
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    std::vector<std::string> items;
    const auto count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(std::string(item.begin(), item.end()));
    }
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
    return items;
}

bool otherChosen(const Dovra& dovra)
{
    return driver::waitFor([&] { return dovra.check(ids::COMR + otherPortIndex) == BST_CHECKED; });
}

TEST(OtherPort, ListsTheSystemsPortsAboveCom4OnlyOnceItDropsDown)
{
    Dovra dovra;
    EXPECT_EQ(SendMessageA(dovra.control(ids::OtherPort), CB_GETCOUNT, 0, 0), 0) << "read at start";
    EXPECT_EQ(droppedList(dovra), (std::vector<std::string>{"COM7", "COM12"}));
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_CHECKED) << "opening the list chose Other";
    typeKeys(dovra, "7");
    ASSERT_TRUE(otherChosen(dovra));
    EXPECT_EQ(droppedList(dovra), (std::vector<std::string>{"COM7", "COM12"})) << "read again";
    EXPECT_EQ(dovra.text(ids::OtherPort), "7") << "the list's refresh lost what was typed";
}

TEST(OtherPort, ChosenFromTheListReachesPilotXferInTheDeviceNamespace)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    dovra.type(ids::BDIR, "C:\\pilot");
    ASSERT_EQ(droppedList(dovra).size(), 2u);
    ASSERT_TRUE(dovra.tabTo(ids::OtherPort));
    dovra.press(VK_DOWN);
    dovra.press(VK_DOWN);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.text(ids::OtherPort) == "COM12"; }));
    ASSERT_TRUE(otherChosen(dovra));
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    dovra.click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return !run.records().empty(); }, 20000)) << "pilot-xfer never ran";
    EXPECT_EQ(run.records().at(0).arguments, " -p \\\\.\\COM12 -b C:\\pilot");
}

TEST(OtherPort, TypedChoosesOtherAndReachesPilotXfer)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    typeKeys(dovra, " com7 ");
    ASSERT_TRUE(otherChosen(dovra));
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    dovra.click(ids::Purge);
    ASSERT_TRUE(driver::waitFor([&] { return !run.records().empty(); }, 20000)) << "pilot-xfer never ran";
    EXPECT_EQ(run.records().at(0).arguments, " -p COM7 -P ");
}

struct Refused {
    const char* name;
    const char* typed;
    const char* message;
};

class OtherPortRefused : public testing::TestWithParam<Refused> {};

TEST_P(OtherPortRefused, ShowsItsMessageAndRunsNothing)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    ASSERT_TRUE(dovra.select(ids::COMR + otherPortIndex));
    typeKeys(dovra, GetParam().typed);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.text(ids::OtherPort) == GetParam().typed; }));
    dovra.click(ids::List);
    EXPECT_EQ(dovra.closeMessageBox(), GetParam().message);
    // Posted after the box was closed, so handled after anything the refusal might still do.
    dovra.choose(ids::About);
    EXPECT_EQ(dovra.closeMessageBox().rfind("Dovra vs 1.1", 0), 0u) << "a second message";
    EXPECT_TRUE(run.records().empty());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, OtherPortRefused,
    testing::Values(Refused{"Empty", "", "Type the number of the port, 5 to 256, beside Other."},
                    Refused{"PastTheLast", "257", "Type the number of the port, 5 to 256, beside Other."},
                    Refused{"NoDevice", "COM9", "COM9: is an invalid port number (doesn't exist?).  Please try again."}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

TEST(OtherPort, ArrowKeysMoveFromCom4ToOther)
{
    Dovra dovra;
    ASSERT_TRUE(dovra.select(ids::COMR + 3));
    ASSERT_TRUE(dovra.tabTo(ids::COMR + 3));
    dovra.press(VK_DOWN);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.focusId() == ids::COMR + otherPortIndex; }));
    EXPECT_TRUE(otherChosen(dovra));
    EXPECT_EQ(dovra.check(ids::COMR + 3), BST_UNCHECKED);
}

TEST(OtherPort, ProfileRoundTripWithCom12AndClearFields)
{
    Dovra dovra;
    const std::filesystem::path profile = dovra.folder() / "com12.pxf";
    typeKeys(dovra, "COM12");
    ASSERT_TRUE(otherChosen(dovra));
    dovra.choose(ids::Saveas);
    ASSERT_TRUE(dovra.answerFileDialog("Save As", profile.string()));
    EXPECT_EQ(dovra.closeMessageBox(), savedMessage);
    EXPECT_EQ(fileBytes(profile), "\r\n\r\n\r\n12\r\n9600\r\n0\r\n0\r\n");

    dovra.choose(ids::clearem);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::COMR + 0) == BST_CHECKED; }));
    EXPECT_EQ(dovra.check(ids::COMR + otherPortIndex), BST_UNCHECKED);
    EXPECT_EQ(dovra.text(ids::OtherPort), "");

    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.answerFileDialog("Open", profile.string()));
    ASSERT_TRUE(otherChosen(dovra));
    EXPECT_EQ(dovra.text(ids::OtherPort), "12");
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
}

// Screen readers name a box by the label before it; Other's is never shown.
TEST(OtherPort, IsNamedForScreenReaders)
{
    Dovra dovra;
    const HWND label = GetWindow(dovra.control(ids::OtherPort), GW_HWNDPREV);
    EXPECT_EQ(driver::className(label), "Static");
    EXPECT_EQ(driver::windowText(label), "Other port");
    EXPECT_FALSE(IsWindowVisible(label));
}

}  // namespace other_port

// The icon as the program file carries it, drawn at one of its sizes on a black ground.
std::vector<COLORREF> drawnIcon(HMODULE program, int size)
{
    const auto icon = static_cast<HICON>(LoadImageA(program, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
    // An empty result is the failure signal. The caller compares the pixel count with size * size
    // before it indexes anything.
    if (!icon) return {};
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, so pixel (x, y) is at y * size +
    // x. At 32 bits a pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    // The system fills a new section with zeros, which is where the black ground comes from.
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // GDI may hold drawing calls back in a batch, so they must be flushed before the program reads
    // the bitmap's memory itself.
    GdiFlush();
    // Copies the pixels out while the bitmap still exists, because deleting it frees the memory
    // that bits points to.
    std::vector<COLORREF> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + size * size);
    // A bitmap must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyIcon(icon);
    return pixels;
}

// A point of each size's picture and the colour the picture has there (0 where it is clear, and
// the black ground shows).
struct IconPoint {
    int size;
    int x;
    int y;
    COLORREF colour;  // as a DIB holds it: 0xRRGGBB
};

constexpr COLORREF clear = 0x000000;
constexpr COLORREF body = 0x2C3E50;
constexpr COLORREF screen = 0xB5DD8F;
constexpr COLORREF arrow = 0xE67E22;

const IconPoint iconPoints[] = {
    {16, 0, 0, clear},  {16, 15, 15, clear},  {16, 2, 2, screen},    {16, 2, 10, body},    {16, 13, 8, arrow},
    {32, 0, 0, clear},  {32, 31, 0, clear},   {32, 5, 5, screen},    {32, 3, 20, body},    {32, 26, 16, arrow},
    {48, 0, 0, clear},  {48, 47, 0, clear},   {48, 8, 8, screen},    {48, 5, 30, body},    {48, 35, 20, arrow},
    {256, 0, 0, clear}, {256, 255, 0, clear}, {256, 43, 43, screen}, {256, 27, 160, body}, {256, 189, 107, arrow},
};

TEST(MainWindow, CarriesItsIconAtEachSizeItWasDrawnFor)
{
    const std::string exe = windows_path(DOVRA_EXE);
    const HMODULE program = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (int size : {16, 32, 48, 256}) {
        const std::vector<COLORREF> pixels = drawnIcon(program, size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size)) << size;
        for (const IconPoint& point : iconPoints) {
            if (point.size != size) continue;
            EXPECT_EQ(pixels[static_cast<std::size_t>(point.y * size + point.x)] & 0xFFFFFF, point.colour)
                << "at " << point.x << "," << point.y << " of " << size;
        }
    }
    FreeLibrary(program);
}

TEST(MainWindow, CarriesVersion101)
{
    const std::string exe = windows_path(DOVRA_EXE);
    DWORD ignored = 0;
    // The size is 0 when the program carries no version resource, which leaves the vector empty
    // and stops the test at the next line.
    std::vector<char> data(GetFileVersionInfoSizeA(exe.c_str(), &ignored));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The returned pointer leads into data and is not a copy, so data must outlive fixed and
    // nothing is freed separately.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major number and the low word the minor one, so 1 and 1 mean 1.1. The
    // string values below write the same version as 1.01.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    for (const char* name : {"FileVersion", "ProductVersion", "ProductName"}) {
        char* value = nullptr;
        // The key names the string table by language and code page in hex: 0409 is US English and
        // 04b0 is 1200, Unicode.
        const std::string key = std::string("\\StringFileInfo\\040904b0\\") + name;
        ASSERT_TRUE(VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << name;
        EXPECT_STREQ(value, std::string(name) == "ProductName" ? "Dovra" : "1.01") << name;
    }
}

// One way for a user or another program to end Dovra. The lambdas in the table capture nothing, so
// they convert to the plain function pointer.
struct Ending {
    const char* name;
    void (*end)(const Dovra&);
};

class EndsAtOnce : public testing::TestWithParam<Ending> {};

TEST_P(EndsAtOnce, WithEditedFieldsAndNoQuestion)
{
    Dovra dovra;
    dovra.type(ids::BDIR, "C:\\unsaved");
    GetParam().end(dovra);
    // The edited directory is never saved, so a question about it would keep the program running
    // and fail here.
    ASSERT_TRUE(dovra.exited());
    EXPECT_EQ(dovra.exitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, EndsAtOnce,
    testing::Values(Ending{"Exit", [](const Dovra& d) { d.choose(ids::Exit); }},
                    Ending{"CloseBox",
                           [](const Dovra& d) { PostMessageA(d.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
                    Ending{"CloseFromOutside", [](const Dovra& d) { PostMessageA(d.window(), WM_CLOSE, 0, 0); }}),
    [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST(MainWindow, ShowsEveryCaptionAsWritten)
{
    Dovra dovra;
    const std::pair<int, const char*> captions[] = {
        {ids::Backup, "Backup"},
        {ids::Restore, "Restore"},
        {ids::Update, "Update"},
        {ids::Sync, "Sync"},
        {ids::Fetch, "Fetch"},
        {ids::Merge, "Merge"},
        {ids::Install, "Install"},
        {ids::Delete, "Delete"},
        {ids::List, "List"},
        {ids::Purge, "Purge"},
        {ids::Label1, "Backup/Restore/Update/Sync Directory"},
        {ids::Label2, "File Name(s)"},
        {ids::Label3, "DB Name(s)"},
        {ids::ROM, "List RAM and ROM?"},
        {ids::EXCLUDE, "Exclude files?"},
        {ids::Frame1, "Communication Port"},
        {ids::Frame2, "Communication Speed"},
        {ids::COMR + 0, "COM1"},
        {ids::COMR + 3, "COM4"},
        {ids::SPEED + 0, "2400"},
        {ids::SPEED + 5, "57600"},
    };
    // Labels, frames and buttons are read through the same text call as the text boxes. For the
    // ports and speeds only the first and last are compared, which fixes both ends of each run of
    // ids.
    for (const auto& [id, caption] : captions) EXPECT_EQ(dovra.text(id), caption) << "control " << id;
}

// A text typed into a field, and what the field holds once a command's check has trimmed it and
// taken off its final backslash. The check reads the text from the window and writes it back, so
// every character must survive both ways.
struct TypedText {
    const char* name;
    int field;
    int button;  // its check normalises the field
    const char* typed;
    const char* checked;
};

// Characters whose second byte in a double-byte code page is \ ^ | (表 ソ タ ポ, and 乗 亅 乛 in GBK),
// letters of the single-byte ones, and a character in no legacy code page at all (an emoji).
const TypedText typedTexts[] = {
    {"CyrillicDirectory", ids::BDIR, ids::Backup, "  C:\\Данные\\Резервная копия\\ ", "C:\\Данные\\Резервная копия"},
    {"JapaneseFiles", ids::FNAME, ids::Install, " C:\\データ\\表.prc ソフト.pdb\\  ", "C:\\データ\\表.prc ソフト.pdb"},
    {"ChineseDirectory", ids::BDIR, ids::Restore, " C:\\数据\\乗 亅乛\\ ", "C:\\数据\\乗 亅乛"},
    {"AccentsAndAnEmoji", ids::DBNAME, ids::Delete, "  Müller José Straße 😀 ポ|タ^\\ ", "Müller José Straße 😀 ポ|タ^"},
};

// The ANSI code page that each locale the tests run this under must give this process, and so
// the Dovra it starts: a locale that did not take would test 1252 again unseen.
UINT expectedAnsiCodePage()
{
    const std::pair<const char*, UINT> locales[] = {
        {"de_DE.UTF-8", 1252}, {"ru_RU.UTF-8", 1251}, {"ja_JP.UTF-8", 932}, {"zh_CN.UTF-8", 936}, {"en_US.UTF-8", 1252}};
    const std::string locale = ansiVariable("LC_ALL");
    for (const auto& [name, codePage] : locales)
        if (locale == name) return codePage;
    return GetACP();
}

// Run under each locale the Wine tests register it with: the window's code pages must not matter.
class UnicodeText : public testing::TestWithParam<TypedText> {};

TEST_P(UnicodeText, TypedInAFieldComesBackFromTheRulesExactly)
{
    ASSERT_EQ(GetACP(), expectedAnsiCodePage());
    Dovra dovra;
    dovra.type(GetParam().field, GetParam().typed);
    ASSERT_EQ(dovra.text(GetParam().field), GetParam().typed) << "the field does not hold what was typed";
    dovra.click(ids::COMR + 2);  // the test port, so that the port check lets the field check run
    dovra.click(GetParam().button);
    EXPECT_TRUE(driver::waitFor([&] { return dovra.text(GetParam().field) == GetParam().checked; }))
        << "[" << dovra.text(GetParam().field) << "]";
    EXPECT_THAT(dovra.runningAfterItsTransfers(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, UnicodeText, testing::ValuesIn(typedTexts),
                         [](const testing::TestParamInfo<TypedText>& info) { return info.param.name; });

// The seven profile lines for a window where only the directory was changed: COM1, 9600 and both
// boxes clear are the start values.
constexpr const char* savedProfile = "C:\\kept\r\n\r\n\r\n1\r\n9600\r\n0\r\n0\r\n";

// A close posted from outside while a command shows a modal window. The window waits: it stays
// (and so does the modal window on it), the command runs to its end, and then the program ends.
struct CloseUnderACommand {
    const char* name;
    // Starts the command; returns the modal window that is up when the close comes.
    HWND (*start)(const Dovra&, const std::filesystem::path& profile);
    // Finishes the command as its user would.
    void (*finish)(const Dovra&, HWND modal, const std::filesystem::path& profile);
    const char* profileAfter;  // what the profile file holds at the end; nullptr: no file
};

// The profile path is unused here but kept in the signature, so that the function fits the start
// pointer of CloseUnderACommand.
HWND startSaveAs(const Dovra& dovra, const std::filesystem::path&)
{
    dovra.choose(ids::Saveas);
    return dovra.fileDialog("Save As");
}

HWND answerWithExistingProfile(const Dovra& dovra, const std::filesystem::path& profile)
{
    // The file must exist for the dialog to ask about replacing it. Its content differs from
    // savedProfile, so the final comparison also shows that it was overwritten.
    putFile(profile, "old\r\n");
    const HWND saveAs = startSaveAs(dovra, profile);
    // The null goes back to the test, whose ASSERT on the modal window then reports that nothing
    // showed.
    if (!saveAs) return nullptr;
    driver::confirmFileName(saveAs, profile.wstring());
    // The replace question: the thread's other dialog.
    return driver::waitForDialog(dovra.thread(), std::nullopt, saveAs);
}

const CloseUnderACommand closesUnderACommand[] = {
    {"MessageBox",
     [](const Dovra& d, const std::filesystem::path&) {
         d.choose(ids::About);
         return d.messageBox();
     },
     [](const Dovra& d, HWND, const std::filesystem::path&) { d.closeMessageBox(); }, nullptr},
    {"SaveAsDialog", startSaveAs,
     [](const Dovra& d, HWND, const std::filesystem::path& profile) {
         // Takes the command through both of its windows: the file dialog first, then the message
         // that the file was saved. Until the second is answered the command has not ended.
         d.answerFileDialog("Save As", profile.string());
         d.closeMessageBox();
     },
     savedProfile},
    {"ReplaceQuestion", answerWithExistingProfile,
     [](const Dovra& d, HWND question, const std::filesystem::path&) {
         // Posted and not sent, so the test goes on at once and can answer the message box that
         // follows the replacement.
         PostMessageA(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
         d.closeMessageBox();
     },
     savedProfile},
};

class CloseWhileACommandRuns : public testing::TestWithParam<CloseUnderACommand> {};

TEST_P(CloseWhileACommandRuns, WaitsForItsEndAndThenEndsTheProgram)
{
    Dovra dovra;
    const std::filesystem::path profile = dovra.folder() / "closing.pxf";
    dovra.type(ids::BDIR, "C:\\kept");
    const HWND modal = GetParam().start(dovra, profile);
    ASSERT_NE(modal, nullptr) << "the command's modal window did not show";

    // Sent, so that the close has been handled once the call returns.
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(dovra.window(), WM_CLOSE, 0, 0, SMTO_NORMAL, patience, &result));
    ASSERT_TRUE(IsWindow(dovra.window())) << "the window went from under its modal window";
    EXPECT_FALSE(dovra.exited(0)) << "exit status " << dovra.exitCode();
    EXPECT_TRUE(IsWindowVisible(modal));

    GetParam().finish(dovra, modal, profile);
    ASSERT_TRUE(dovra.exited()) << "the close was lost";
    EXPECT_EQ(dovra.exitCode(), 0u);
    if (GetParam().profileAfter) {
        EXPECT_EQ(fileBytes(profile), GetParam().profileAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CloseWhileACommandRuns, testing::ValuesIn(closesUnderACommand),
                         [](const testing::TestParamInfo<CloseUnderACommand>& info) { return info.param.name; });

// The search's input and result together, because the enumeration callback receives a single
// LPARAM and this struct's address is passed in it.
struct ProcessWindows {
    DWORD processId;
    std::vector<HWND> found;
};

// Called by EnumWindows and also directly for the message-only windows. It returns TRUE even after
// a match, since FALSE would end the enumeration and lose the remaining windows.
BOOL CALLBACK collectProcessWindow(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<ProcessWindows*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId) search.found.push_back(window);
    return TRUE;
}

// Every top-level and message-only window of the process, hidden ones too.
std::vector<HWND> windowsOfProcess(DWORD processId)
{
    ProcessWindows search{processId, {}};
    EnumWindows(collectProcessWindow, reinterpret_cast<LPARAM>(&search));
    // EnumWindows leaves out message-only windows, so these are walked as children of
    // HWND_MESSAGE. Each call continues after the window found last, and null ends the loop.
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        collectProcessWindow(window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A start that fails once the window exists, in Dovra built to fail there: in its construction,
// or in the message loop. The failure is shown once, in a box of its own that stays until it is
// answered, and by then no window of Dovra is left that a message could reach.
struct FailedStart {
    const char* name;
    const char* exe;
    const char* reportStart;  // the system's description follows in the system's language
};

// True once the box's thread has handled two messages sent to it while the box stayed: a quit
// message left for it would have ended the box's loop by then.
bool outlivesItsMessages(HWND box)
{
    for (int round = 0; round < 2; ++round) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(box, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) return false;
    }
    return IsWindow(box) && IsWindowVisible(box);
}

class FailedStartTest : public testing::TestWithParam<FailedStart> {};

TEST_P(FailedStartTest, IsReportedAndLeavesNoWindowBehind)
{
    driver::Options options;
    options.exe = windows_path(GetParam().exe);
    options.windowExpected = false;
    Dovra dovra(options);
    const HWND box = dovra.messageBox();
    ASSERT_NE(box, nullptr) << "no report of the failed start";
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    const std::string shown = driver::controlText(box, 0xFFFF);
    EXPECT_EQ(shown.rfind(GetParam().reportStart, 0), 0u) << shown;

    for (HWND window : windowsOfProcess(dovra.processId())) {
        const std::string name = driver::className(window);
        EXPECT_NE(name, "DovraMainWindow") << "the main window survived";
        EXPECT_NE(name, "DovraProcessEndWatch") << "the process-end watch survived";
    }
    EXPECT_TRUE(outlivesItsMessages(box)) << "the report went away by itself";
    EXPECT_FALSE(dovra.exited(0)) << "the program ended under its report";
    EXPECT_EQ(dovra.closeMessageBox(), shown);
    ASSERT_TRUE(dovra.exited());
    EXPECT_EQ(dovra.exitCode(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, FailedStartTest,
                         testing::Values(FailedStart{"InTheConstruction", DOVRA_FAILING_WINDOW_EXE, "Error 8: "},
                                         FailedStart{"InTheMessageLoop", DOVRA_FAILING_LOOP_EXE, "Error 6: "}),
                         [](const testing::TestParamInfo<FailedStart>& info) { return info.param.name; });

// A failure that nothing can catch, and how the program ends after its box.
struct Crash {
    const char* name;
    int command;
    const char* report;
    DWORD exitCode;
};

class CrashTest : public testing::TestWithParam<Crash> {};

TEST_P(CrashTest, EndsTheProgramOnlyAfterABoxOwnedByTheWindowSaysWhatHappened)
{
    driver::Options options;
    options.exe = windows_path(DOVRA_CRASHING_EXE);
    Dovra dovra(options);
    dovra.choose(GetParam().command);
    const HWND box = dovra.messageBox();
    ASSERT_NE(box, nullptr) << "the program ended without a word: " << std::hex << dovra.exitCode();
    EXPECT_EQ(GetWindow(box, GW_OWNER), dovra.window());
    const std::string shown = driver::controlText(box, 0xFFFF);
    const std::string expected = std::string("Dovra has met an error it cannot recover from and must close.\r") +
                                 GetParam().report;
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << shown;
    EXPECT_FALSE(dovra.exited(0)) << "the program ended under its box";
    EXPECT_EQ(dovra.closeMessageBox(), shown);
    ASSERT_TRUE(dovra.exited());
    EXPECT_EQ(dovra.exitCode(), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, CrashTest,
    testing::Values(Crash{"SystemException", ids::About, "Exception 0xC0000005: access violation", 0xC0000005},
                    Crash{"UncaughtFailure", ids::clearem, "Error 5: ", 3}),
    [](const testing::TestParamInfo<Crash>& info) { return info.param.name; });

}  // namespace
