// The real Dovra.exe started with a profile on its command line, the libraries it leaves for
// later, and where the keyboard is after each refusal.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cwctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dovra_driver.h"
#include "file_bytes.h"
#include "stand_in_log.h"

namespace fs = std::filesystem;

namespace {

using driver::Dovra;

const std::string profileBytes = "C:\\from profile\r\na.prc\r\nMemoDB\r\n3\r\n57600\r\n1\r\n0\r\n";
const std::string savedBytes = "C:\\from profile\r\na.prc\r\nToDoDB\r\n3\r\n57600\r\n1\r\n0\r\n";

// Starts Dovra in the folder with the arguments.
driver::Options startedIn(const fs::path& folder, const std::wstring& arguments)
{
    driver::Options options;
    options.folder = folder;
    options.arguments = arguments;
    return options;
}

// Save then writes the window's values to the profile, at once and without a dialog.
void expectSaveWritesTo(const Dovra& dovra, const fs::path& profile)
{
    dovra.type(ids::DBNAME, "ToDoDB");
    dovra.choose(ids::Save);
    EXPECT_EQ(dovra.closeMessageBox(), "The file has been saved!");
    EXPECT_EQ(fileBytes(profile), savedBytes);
}

// The window filled in by hand after a profile that could not be read: Save still writes to it.
void expectFilledInAndSavedTo(const Dovra& dovra, const fs::path& profile)
{
    dovra.type(ids::BDIR, "C:\\from profile");
    dovra.type(ids::FNAME, "a.prc");
    ASSERT_TRUE(dovra.select(ids::COMR + 2));
    ASSERT_TRUE(dovra.select(ids::SPEED + 5));
    dovra.click(ids::ROM);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::ROM) == BST_CHECKED; }));
    expectSaveWritesTo(dovra, profile);
}

struct Named {
    const char* what;
    std::wstring file;       // under the start folder
    std::wstring arguments;  // what follows Dovra.exe; {} stands for the file's absolute path
};

void PrintTo(const Named& c, std::ostream* out) { *out << c.what; }

std::wstring withPath(std::wstring arguments, const fs::path& profile)
{
    const auto at = arguments.find(L"{}");
    if (at != std::wstring::npos) arguments.replace(at, 2, profile.wstring());
    return arguments;
}

class StartedWith : public testing::TestWithParam<Named> {};

TEST_P(StartedWith, OpensTheProfileThatSaveThenWrites)
{
    const auto& c = GetParam();
    TempFolder folder("start");
    const fs::path profile = folder.path() / c.file;
    fs::create_directories(profile.parent_path());
    putFile(profile, profileBytes);

    const Dovra dovra(startedIn(folder.path(), withPath(c.arguments, profile)));
    ASSERT_TRUE(driver::waitFor([&] { return dovra.text(ids::BDIR) == "C:\\from profile"; })) << dovra.text(ids::BDIR);
    EXPECT_EQ(dovra.check(ids::COMR + 2), BST_CHECKED);
    EXPECT_EQ(dovra.check(ids::ROM), BST_CHECKED);
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
    expectSaveWritesTo(dovra, profile);
}

INSTANTIATE_TEST_SUITE_P(Profiles, StartedWith, testing::Values(
    Named{"Relative", L"sub\\home.pxf", L"sub\\home.pxf"},
    Named{"RelativeWithDots", L"home.pxf", L"sub\\..\\home.pxf"},
    Named{"AbsoluteWithBlanks", L"My Profiles\\my pilot.pxf", L"\"{}\""},
    Named{"NonAscii", L"\u30d7\u30ed\u30d5\u30a1\u30a4\u30eb\\\u30d0\u30c3\u30af.pxf",
          L"\u30d7\u30ed\u30d5\u30a1\u30a4\u30eb\\\u30d0\u30c3\u30af.pxf"}),
    [](const testing::TestParamInfo<Named>& info) { return std::string(info.param.what); });

// A file that cannot be read is told as Open Profile tells it, and stays the current profile.
TEST(StartedWith, AMissingProfileIsToldAndSaveThenWritesIt)
{
    TempFolder folder("start");
    const fs::path profile = folder.path() / "missing.pxf";
    const Dovra dovra(startedIn(folder.path(), L"missing.pxf"));
    const std::string shown = dovra.closeMessageBox();
    const std::string start = "The profile could not be opened:\r\n" + profile.string() + "\r\nError 2: ";
    EXPECT_EQ(shown.substr(0, start.size()), start) << shown;
    expectFilledInAndSavedTo(dovra, profile);
}

TEST(StartedWith, AProfileHeldOpenElsewhereIsToldAndTheWindowStaysEmpty)
{
    TempFolder folder("start");
    const fs::path profile = folder.path() / "held.pxf";
    putFile(profile, profileBytes);
    const HANDLE held = CreateFileW(profile.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Dovra dovra(startedIn(folder.path(), L"held.pxf"));
    const std::string shown = dovra.closeMessageBox();
    CloseHandle(held);
    const std::string start = "The profile could not be opened:\r\n" + profile.string() + "\r\nError 32: ";
    EXPECT_EQ(shown.substr(0, start.size()), start) << shown;
    EXPECT_EQ(dovra.text(ids::BDIR), "");
    EXPECT_EQ(dovra.check(ids::COMR + 0), BST_CHECKED);
    expectFilledInAndSavedTo(dovra, profile);
}

class StartedWrongly : public testing::TestWithParam<const wchar_t*> {};

TEST_P(StartedWrongly, SaysHowDovraIsStartedAndOpensEmpty)
{
    TempFolder folder("start");
    putFile(folder.path() / "a.pxf", profileBytes);
    const Dovra dovra(startedIn(folder.path(), GetParam()));
    EXPECT_EQ(dovra.closeMessageBox(),
              "Dovra is started with the name of one profile to open, or with none:\r\nDovra.exe [profile.pxf]");
    EXPECT_EQ(dovra.text(ids::BDIR), "");
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
    EXPECT_TRUE(fs::exists(folder.path() / "a.pxf"));
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartedWrongly, testing::Values(L"a.pxf a.pxf", L"/?", L"-x", L"/a.pxf"));

// The lower-case names of the DLLs loaded in the process.
std::vector<std::wstring> loadedModules(DWORD processId)
{
    std::vector<std::wstring> names;
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return names;
    HMODULE modules[512];
    DWORD needed = 0;
    if (EnumProcessModules(process, modules, sizeof modules, &needed)) {
        for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
            wchar_t name[MAX_PATH] = {};
            GetModuleBaseNameW(process, modules[i], name, MAX_PATH);
            std::wstring lower = name;
            for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
            names.push_back(lower);
        }
    }
    CloseHandle(process);
    return names;
}

bool isLoaded(const Dovra& dovra, const std::wstring& module)
{
    const auto names = loadedModules(dovra.processId());
    return std::find(names.begin(), names.end(), module) != names.end();
}

// A click of the mouse into a text box, through the program's own loop.
void clickInto(const Dovra& dovra, int id)
{
    PostMessageW(dovra.control(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(dovra.control(id), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

// The start-up and memory figures stay where they were: the shell, which serves the autocomplete,
// comes with the first focus on a path field (ole32 is loaded at start here whatever Dovra does).
TEST(Libraries, TheAutocompletesAreLoadedWhenAPathFieldFirstTakesTheFocus)
{
    const Dovra dovra;
    ASSERT_FALSE(loadedModules(dovra.processId()).empty()) << "the process's modules cannot be listed";
    EXPECT_FALSE(isLoaded(dovra, L"shell32.dll")) << "at start";
    // A click, not Tab: Tab would pass through the path fields on its way.
    clickInto(dovra, ids::DBNAME);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.focusId() == ids::DBNAME; }));
    EXPECT_FALSE(isLoaded(dovra, L"shell32.dll")) << "for DB Name(s), which completes nothing before a List";
    clickInto(dovra, ids::FNAME);
    EXPECT_TRUE(driver::waitFor([&] { return isLoaded(dovra, L"shell32.dll"); }));
}

// The taskbar's object, which Wine serves from explorerframe, is made when a transfer first starts.
TEST(Libraries, TheTaskbarIsLoadedWhenATransferFirstStarts)
{
    const TempFolder logs("stand-in");
    const Dovra dovra({{{"DOVRA_STAND_IN_LOG", logs.file("stand-in.log")}}, standInFolder()});
    ASSERT_FALSE(loadedModules(dovra.processId()).empty()) << "the process's modules cannot be listed";
    EXPECT_FALSE(isLoaded(dovra, L"explorerframe.dll")) << "at start";
    dovra.click(ids::COMR + 2);
    dovra.click(ids::Purge);
    EXPECT_TRUE(driver::waitFor([&] { return isLoaded(dovra, L"explorerframe.dll"); }, 20000));
    ASSERT_TRUE(driver::waitFor([&] { return !readStandInLog(logs.file("stand-in.log")).empty(); }, 20000));
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
}

// Nothing of the dialogs, the chooser or the accessibility libraries comes with the start: the
// chooser's message before any List needs none, the folder dialog brings comdlg32.
TEST(Libraries, TheChoosersAreLoadedWhenTheirButtonIsPressed)
{
    const Dovra dovra;
    ASSERT_FALSE(loadedModules(dovra.processId()).empty()) << "the process's modules cannot be listed";
    for (const wchar_t* module : {L"comdlg32.dll", L"oleacc.dll", L"oleaut32.dll", L"shell32.dll"})
        EXPECT_FALSE(isLoaded(dovra, module)) << "at start: " << utf8(module);
    dovra.click(ids::ChooseDatabases);
    EXPECT_EQ(dovra.closeMessageBox(), "Press List first: the names to choose from are those the organizer listed.");
    EXPECT_FALSE(isLoaded(dovra, L"comdlg32.dll")) << "for the chooser's message";
    dovra.click(ids::ChooseDirectory);
    const HWND dialog = waitForDialog(dovra.thread(), "Select Folder");
    ASSERT_NE(dialog, nullptr) << "no folder dialog";
    EXPECT_TRUE(isLoaded(dovra, L"comdlg32.dll"));
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(driver::waitFor([&] { return !IsWindow(dialog); }));
}

// Through the real window, with COM3 the test port: each refusal's message, then the focus in the
// field at fault with its whole text selected, or on the chosen port.
struct FocusCase {
    const char* name;
    std::function<void(const Dovra&)> setup;
    int button;
    int focused;
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class FocusAfterRefusal : public testing::TestWithParam<FocusCase> {};

TEST_P(FocusAfterRefusal, IsWhereTheFaultIs)
{
    const auto& c = GetParam();
    const Dovra dovra;
    ASSERT_TRUE(dovra.select(ids::COMR + 2));
    c.setup(dovra);
    dovra.click(c.button);
    ASSERT_NE(dovra.closeMessageBox(), "(no message box)");
    ASSERT_TRUE(dovra.focusReturnsTo(c.focused)) << "the focus is on " << dovra.focusId();
    const HWND control = dovra.control(c.focused);
    if (className(control) != "Edit") return;
    const auto selection = static_cast<DWORD>(SendMessageW(control, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), static_cast<WORD>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)));
}

void typed(const Dovra& dovra, int id, const std::string& text) { dovra.type(id, text); }

INSTANTIATE_TEST_SUITE_P(Refusals, FocusAfterRefusal, testing::Values(
    FocusCase{"EmptyDirectory", [](const Dovra& d) { typed(d, ids::FNAME, "x"); }, ids::Backup, ids::BDIR},
    FocusCase{"BlanksOnlyDatabase", [](const Dovra& d) { typed(d, ids::DBNAME, "   "); }, ids::Delete, ids::DBNAME},
    FocusCase{"ExcludeListMissing",
              [](const Dovra& d) {
                  typed(d, ids::BDIR, "C:\\pilot");
                  d.click(ids::EXCLUDE);
                  driver::waitFor([&] { return d.check(ids::EXCLUDE) == BST_CHECKED; });
              },
              ids::Backup, ids::FNAME},
    FocusCase{"TextTheCodePageCannotCarry", [](const Dovra& d) { typed(d, ids::DBNAME, "Memo \xe8\xa1\xa8"); },
              ids::Fetch, ids::DBNAME},
    FocusCase{"LineTooLong", [](const Dovra& d) { typed(d, ids::FNAME, std::string(9000, 'a')); }, ids::Install,
              ids::FNAME},
    FocusCase{"PortThatDoesNotExist", [](const Dovra& d) { d.select(ids::COMR + 3); }, ids::List, ids::COMR + 3}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

}  // namespace
