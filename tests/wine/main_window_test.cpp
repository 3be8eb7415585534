// The real Dovra.exe driven from another process: its layout, keyboard, menus, message boxes and
// the Backup road through the stand-in pilot-xfer.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dovra_driver.h"
#include "messages.h"
#include "stand_in_log.h"

using driver::Dovra;
using driver::Rect;

namespace {

constexpr const char* noDpiApi = "DOVRA_TEST_NO_DPI_API";

// Dovra with the stand-in pilot-xfer first on its PATH, logging to its own folder.
class WithStandIn {
public:
    WithStandIn()
        : log_(std::filesystem::temp_directory_path() /
               ("dovra-stand-in-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial_) + ".log")),
          dovra_(options())
    {
    }
    ~WithStandIn()
    {
        std::error_code ignored;
        std::filesystem::remove(log_, ignored);
    }

    Dovra& dovra() { return dovra_; }
    std::vector<StandInRecord> records() const { return readStandInLog(log_.string()); }

private:
    driver::Options options()
    {
        std::filesystem::remove(log_);
        return {{{"DOVRA_STAND_IN_LOG", log_.string()}}, standInFolder()};
    }

    static inline int serial_ = 0;
    std::filesystem::path log_;
    Dovra dovra_;
};

// The prefix's DPI, which every program started while it is set sees.
class PrefixDpi {
public:
    explicit PrefixDpi(DWORD dpi)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        DWORD size = sizeof old_;
        had_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS;
        RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~PrefixDpi()
    {
        if (had_)
            RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
        else
            RegDeleteValueA(key_, "LogPixels");
        RegCloseKey(key_);
    }
    PrefixDpi(const PrefixDpi&) = delete;
    PrefixDpi& operator=(const PrefixDpi&) = delete;

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
};

// Dovra started while the prefix is at the given DPI; the prefix goes back once it runs.
std::unique_ptr<Dovra> startAtDpi(DWORD dpi, const driver::Options& options = {})
{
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
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dovra.check(ids::COMR + i), i == 0 ? BST_CHECKED : BST_UNCHECKED) << "COM" << i + 1;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dovra.check(ids::SPEED + i), i == 2 ? BST_CHECKED : BST_UNCHECKED) << "speed " << i;
    EXPECT_EQ(dovra.check(ids::ROM), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::EXCLUDE), BST_UNCHECKED);
    EXPECT_EQ(dovra.focusId(), ids::Backup);
    // Enter and Escape arrive as ids 1 and 2: no control may carry them.
    EXPECT_EQ(dovra.control(IDOK), nullptr);
    EXPECT_EQ(dovra.control(IDCANCEL), nullptr);
}

struct ExpectedRect {
    int id;
    Rect at96;
    Rect at144;
};

// Twips scaled by MulDiv(twips, dpi, 1440); option buttons sit at their frame's offset.
const ExpectedRect expectedRects[] = {
    {ids::Backup, {8, 8, 113, 25}, {12, 12, 170, 38}},
    {ids::List, {8, 296, 113, 25}, {12, 444, 170, 38}},
    {ids::Label1, {224, 48, 193, 17}, {336, 72, 290, 26}},
    {ids::BDIR, {200, 64, 241, 25}, {300, 96, 362, 38}},
    {ids::Frame2, {328, 224, 121, 121}, {492, 336, 182, 182}},
    {ids::COMR + 2, {216, 288, 57, 17}, {324, 432, 86, 26}},
    {ids::SPEED + 5, {352, 320, 57, 17}, {528, 480, 86, 26}},
    {ids::EXCLUDE, {8, 352, 97, 17}, {12, 528, 146, 26}},
};

void expectLayout(const Dovra& dovra, bool at144)
{
    EXPECT_EQ(dovra.clientRect(), (at144 ? Rect{0, 0, 702, 570} : Rect{0, 0, 468, 380}));
    for (const ExpectedRect& expected : expectedRects)
        EXPECT_EQ(dovra.rect(expected.id), at144 ? expected.at144 : expected.at96) << "control " << expected.id;
}

TEST(MainWindow, LaysOutInTwipsAt96Dpi)
{
    expectLayout(*startAtDpi(96), false);
}

TEST(MainWindow, ResizingMovesAndResizesNothing)
{
    const auto started = startAtDpi(96);
    const Dovra& dovra = *started;
    SetWindowPos(dovra.window(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.clientRect().width < 468; }));
    SetWindowPos(dovra.window(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.clientRect().width > 468; }));
    for (const ExpectedRect& expected : expectedRects)
        EXPECT_EQ(dovra.rect(expected.id), expected.at96) << "control " << expected.id;
}

class At144Dpi : public testing::TestWithParam<bool> {};

TEST_P(At144Dpi, LaysOutScaled)
{
    driver::Options options;
    if (GetParam()) options.environment[noDpiApi] = "1";
    expectLayout(*startAtDpi(144, options), true);
}

INSTANTIATE_TEST_SUITE_P(DpiLookups, At144Dpi, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Windows7Fallbacks" : "NewerFunctions";
                         });

TEST(MainWindow, TabFollowsTheTabColumn)
{
    Dovra dovra;
    ASSERT_EQ(dovra.focusId(), ids::Backup);
    // The port group is reached at its selected button, as is the speed group.
    const std::vector<int> expected = {
        ids::Restore, ids::Update, ids::Sync,   ids::Fetch, ids::Merge,     ids::Install,   ids::Delete, ids::List,
        ids::Purge,   ids::BDIR,   ids::FNAME,  ids::DBNAME, ids::ROM,      ids::COMR + 0, ids::SPEED + 2,
        ids::EXCLUDE, ids::Backup,
    };
    std::vector<int> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) seen.push_back(dovra.tab());
    EXPECT_EQ(seen, expected);
}

TEST(MainWindow, ArrowKeysMoveWithinOneOptionGroup)
{
    Dovra dovra;
    ASSERT_TRUE(dovra.tabTo(ids::COMR + 0));
    dovra.press(VK_DOWN);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.focusId() == ids::COMR + 1; }));
    EXPECT_TRUE(driver::waitFor([&] { return dovra.check(ids::COMR + 1) == BST_CHECKED; }));
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 2), BST_CHECKED);
}

TEST(MainWindow, ChoosingAPortLeavesTheSpeed)
{
    Dovra dovra;
    dovra.click(ids::COMR + 2);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::COMR + 2) == BST_CHECKED; }));
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_UNCHECKED);
    EXPECT_EQ(dovra.check(ids::SPEED + 2), BST_CHECKED);
}

TEST(MainWindow, ACheckBoxClickTogglesBetweenClearAndTicked)
{
    Dovra dovra;
    dovra.click(ids::ROM);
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
    const std::string shown = dovra.closeMessageBox();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'), 4);
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_EQ(shown.rfind("Dovra vs 1.1 - A GUI interface", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 14), " documentation") << shown;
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
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::EXCLUDE) == BST_CHECKED; }));
    dovra.choose(ids::clearem);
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
    EXPECT_EQ(dovra.messageBox(500), nullptr);
}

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
    EXPECT_EQ(dovra.messageBox(500), nullptr) << "a second message";
    EXPECT_TRUE(run.records().empty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RefusedBackup,
                         testing::Values(Refusal{"NoDirectory", false, text::needBackupDirectory},
                                         Refusal{"NoExcludeList", true, text::excludeFileMissing}),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(MainWindow, EnterInATextBoxAndEscapeStartNothing)
{
    WithStandIn run;
    Dovra& dovra = run.dovra();
    dovra.type(ids::BDIR, " C:\\pilot\\");
    dovra.click(ids::COMR + 2);
    ASSERT_TRUE(dovra.tabTo(ids::BDIR));
    dovra.press(VK_RETURN);
    dovra.press(VK_ESCAPE);
    // Posted after the keys, so handled after them: the first box must be this one.
    dovra.choose(ids::About);
    const std::string shown = dovra.closeMessageBox();
    EXPECT_EQ(shown.rfind("Dovra vs 1.1", 0), 0u) << shown;
    EXPECT_EQ(dovra.text(ids::BDIR), " C:\\pilot\\") << "a check ran";
    EXPECT_TRUE(run.records().empty());
    EXPECT_FALSE(dovra.exited(0));
}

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
    EXPECT_EQ(dovra.closeMessageBox(), text::profileSaved);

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
    EXPECT_EQ(dovra.messageBox(500), nullptr);
}

TEST(MainWindow, CancelledOpenChangesNothingAndSaysNothing)
{
    Dovra dovra;
    dovra.type(ids::FNAME, "kept.txt");
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.cancelFileDialog("Open"));
    EXPECT_EQ(dovra.messageBox(500), nullptr);
    EXPECT_EQ(dovra.text(ids::FNAME), "kept.txt");
    EXPECT_TRUE(IsWindowEnabled(dovra.window()));
}

TEST(MainWindow, AGreyedBoxFromAProfileIsTickedByAClick)
{
    Dovra dovra;
    const std::filesystem::path profile = dovra.folder() / "greyed.pxf";
    {
        std::FILE* file = std::fopen(profile.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("\r\n\r\n\r\n1\r\n9600\r\n2\r\n0\r\n", file);
        std::fclose(file);
    }
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.answerFileDialog("Open", profile.string()));
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_INDETERMINATE; }));
    dovra.click(ids::ROM);
    EXPECT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_CHECKED; }));
}

// The icon as the program file carries it, drawn at one of its sizes on a black ground.
std::vector<COLORREF> drawnIcon(HMODULE program, int size)
{
    const auto icon = static_cast<HICON>(LoadImageA(program, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
    if (!icon) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<COLORREF> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + size * size);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyIcon(icon);
    return pixels;
}

TEST(MainWindow, CarriesItsIconAtThreeSizes)
{
    const std::string exe = windows_path(DOVRA_EXE);
    const HMODULE program = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    constexpr COLORREF white = 0xFFFFFF;
    constexpr COLORREF grey = 0x808080;
    for (int size : {16, 32, 48}) {
        const std::vector<COLORREF> pixels = drawnIcon(program, size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size)) << size;
        const int scale = size / 16;
        // The picture's corner is ground; the top-left of the D's upright is letter.
        EXPECT_EQ(pixels[0] & 0xFFFFFF, white) << size;
        EXPECT_EQ(pixels[(2 * scale) * size + scale] & 0xFFFFFF, grey) << size;
        EXPECT_EQ(pixels[(2 * scale) * size + 2 * scale] & 0xFFFFFF, white) << size;
    }
    FreeLibrary(program);
}

TEST(MainWindow, CarriesVersion101)
{
    const std::string exe = windows_path(DOVRA_EXE);
    DWORD ignored = 0;
    std::vector<char> data(GetFileVersionInfoSizeA(exe.c_str(), &ignored));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    for (const char* name : {"FileVersion", "ProductVersion", "ProductName"}) {
        char* value = nullptr;
        const std::string key = std::string("\\StringFileInfo\\040904b0\\") + name;
        ASSERT_TRUE(VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << name;
        EXPECT_STREQ(value, std::string(name) == "ProductName" ? "Dovra" : "1.01") << name;
    }
}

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
    EXPECT_TRUE(dovra.exited());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, EndsAtOnce,
    testing::Values(Ending{"Exit", [](const Dovra& d) { d.choose(ids::Exit); }},
                    Ending{"CloseBox",
                           [](const Dovra& d) { PostMessageA(d.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

}  // namespace
