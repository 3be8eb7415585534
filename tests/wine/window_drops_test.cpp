// The window made in the test's own process, where a drop's memory can be handed to it as the
// shell hands it: files and folders dropped on each target, refusals, a drop while a command runs,
// and the paths the autocomplete offers as a folder is typed.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "choosers.h"
#include "file_bytes.h"
#include "main_window.h"
#include "main_window_win32.h"
#include "own_thread_window.h"
#include "path_completion.h"
#include "process_windows.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string refused =
    "Only these can be dropped on Dovra: one profile (.pxf) anywhere on the window, one folder on "
    "\"Backup/Restore/Update/Sync Directory\", or files on \"File Name(s)\".";

// A drop's memory as the shell makes it: DROPFILES, then the paths in UTF-16, each ended by a NUL
// and the list by one more.
HDROP makeDrop(const std::vector<fs::path>& paths, POINT at)
{
    std::wstring list;
    for (const fs::path& path : paths) list += path.wstring() + L'\0';
    list += L'\0';
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = at;
    header->fWide = TRUE;
    std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(header + 1));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Answers the message boxes that the window thread shows, from a thread of its own, since the
// window thread is inside the box's loop while one is up. `whileUp` runs while the first box shows.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void()> whileUp = {})
        : thread_([this, windowThread = GetCurrentThreadId(), whileUp] {
              while (!stop_) {
                  const HWND box = waitForDialog(windowThread, "Dovra", nullptr, 200);
                  if (!box) continue;
                  if (whileUp && shown_.empty()) whileUp();
                  shown_.push_back(windowText(GetDlgItem(box, 0xFFFF)));
                  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                  waitFor([&] { return !IsWindow(box); });
                  ++answered_;
              }
          })
    {
    }
    ~BoxAnswerer()
    {
        stop_ = true;
        thread_.join();
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    int answered() const { return answered_; }
    // Read once the boxes have been answered.
    std::vector<std::string> shown() const { return shown_; }

private:
    std::vector<std::string> shown_;
    std::atomic<int> answered_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The shell frees nothing: the window thread's DragFinish does, once the drop is handled.
bool released(HDROP drop)
{
    return GlobalSize(drop) == 0;
}

class WindowDrops : public testing::Test {
protected:
    void SetUp() override
    {
        window_.show(SW_SHOWNORMAL);
        fs::create_directory(folder() / "Pilot Backup");
        putFile(folder() / "a.prc", "");
        putFile(folder() / "my memos.pdb", "");
        putFile(folder() / "home.pxf", "C:\\from profile\r\nx.prc\r\nMemoDB\r\n3\r\n57600\r\n1\r\n0\r\n");
        putFile(folder() / "other.pxf", "");
    }

    const fs::path& folder() const { return temp_.path(); }
    std::string path(const char* name) const { return (folder() / name).string(); }
    HWND control(int id) const { return GetDlgItem(window_.handle(), id); }
    std::string text(int id) const { return windowText(control(id)); }

    // The middle of the control, in the window's client area; the window's own area for id 0.
    POINT middleOf(int id) const
    {
        if (id == 0) return {2, 2};
        RECT rect{};
        GetWindowRect(control(id), &rect);
        MapWindowPoints(nullptr, window_.handle(), reinterpret_cast<POINT*>(&rect), 2);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Drops the paths on the control and waits until the window has handled the drop.
    bool drop(const std::vector<fs::path>& paths, int id)
    {
        const HDROP dropped = makeDrop(paths, middleOf(id));
        PostMessageW(window_.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropped), 0);
        return pumpUntil([&] { return released(dropped); });
    }

    TempFolder temp_{"drops"};
    MainWindowWin32 window_{GetModuleHandleW(nullptr)};
};

// What lands where: a field filled without a word, or one message that says what may be dropped
// where and leaves every field as it was.
struct Dropped {
    const char* name;
    std::vector<const char*> dropped;
    int on;
    int field;         // the field that takes the drop; 0 for a refusal
    std::string text;  // what it then holds, with {} for the test folder
};

void PrintTo(const Dropped& c, std::ostream* out) { *out << c.name; }

class DropOnTheWindow : public WindowDrops, public testing::WithParamInterface<Dropped> {};

TEST_P(DropOnTheWindow, FillsItsFieldSilentlyOrSaysWhatMayBeDroppedWhere)
{
    const auto& c = GetParam();
    std::vector<fs::path> paths;
    for (const char* name : c.dropped) paths.push_back(folder() / name);
    std::string expected = c.text;
    for (auto at = expected.find("{}"); at != std::string::npos; at = expected.find("{}"))
        expected.replace(at, 2, folder().string());
    for (int id : {ids::BDIR, ids::FNAME, ids::DBNAME}) SetWindowTextW(control(id), L"kept");
    const BoxAnswerer boxes;
    ASSERT_TRUE(drop(paths, c.on));
    if (c.field != 0) {
        EXPECT_EQ(text(c.field), expected);
        EXPECT_EQ(boxes.answered(), 0);
        return;
    }
    ASSERT_TRUE(pumpUntil([&] { return boxes.answered() == 1; }));
    EXPECT_EQ(boxes.shown(), std::vector<std::string>{refused});
    for (int id : {ids::BDIR, ids::FNAME, ids::DBNAME}) EXPECT_EQ(text(id), "kept") << id;
}

INSTANTIATE_TEST_SUITE_P(Targets, DropOnTheWindow, testing::Values(
    Dropped{"FolderOnTheDirectory", {"Pilot Backup"}, ids::BDIR, ids::BDIR, "{}\\Pilot Backup"},
    Dropped{"FolderOnTheDirectorysLabel", {"Pilot Backup"}, ids::Label1, ids::BDIR, "{}\\Pilot Backup"},
    Dropped{"FilesOnTheFileNames", {"my memos.pdb", "a.prc"}, ids::FNAME, ids::FNAME, "\"{}\\my memos.pdb\" {}\\a.prc"},
    Dropped{"FileOnTheFileNamesLabel", {"a.prc"}, ids::Label2, ids::FNAME, "{}\\a.prc"},
    Dropped{"ProfileOnAButton", {"home.pxf"}, ids::Backup, ids::BDIR, "C:\\from profile"},
    Dropped{"ProfileOnTheDirectory", {"home.pxf"}, ids::BDIR, ids::DBNAME, "MemoDB"},
    Dropped{"SeveralProfiles", {"home.pxf", "other.pxf"}, ids::FNAME, 0, ""},
    Dropped{"FileOnTheDirectory", {"a.prc"}, ids::BDIR, 0, ""},
    Dropped{"FolderOnTheFileNames", {"Pilot Backup"}, ids::FNAME, 0, ""},
    Dropped{"FileOnTheDatabaseNames", {"a.prc"}, ids::DBNAME, 0, ""},
    Dropped{"FolderOnAPortOption", {"Pilot Backup"}, ids::COMR + 1, 0, ""},
    Dropped{"FilesOnTheWindowItself", {"a.prc", "my memos.pdb"}, 0, 0, ""}),
    [](const testing::TestParamInfo<Dropped>& info) { return std::string(info.param.name); });

TEST_F(WindowDrops, ADroppedProfileIsTheOneSaveWrites)
{
    const BoxAnswerer boxes;
    ASSERT_TRUE(drop({folder() / "home.pxf"}, 0));
    ASSERT_EQ(text(ids::BDIR), "C:\\from profile");
    SetWindowTextW(control(ids::DBNAME), L"ToDoDB");
    PostMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(ids::Save, 0), 0);
    ASSERT_TRUE(pumpUntil([&] { return boxes.answered() == 1; }));
    EXPECT_EQ(boxes.shown(), std::vector<std::string>{"The file has been saved!"});
    EXPECT_EQ(fileBytes(folder() / "home.pxf"), "C:\\from profile\r\nx.prc\r\nToDoDB\r\n3\r\n57600\r\n1\r\n0\r\n");
}

// A profile named as a device reaches the device, not a file: COM3 is the tests' serial port, whose
// read would never end. Refused at once, naming it; the window takes the next command.
class DropDevice : public WindowDrops, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(DropDevice, IsRefusedNamingItAndTheWindowAnswers)
{
    const fs::path named = folder() / GetParam();
    const BoxAnswerer boxes;
    ASSERT_TRUE(drop({named}, ids::FNAME));
    ASSERT_TRUE(pumpUntil([&] { return boxes.answered() == 1; }));
    EXPECT_EQ(boxes.shown(), std::vector<std::string>{"The profile could not be opened:\r\n" + utf8(named.wstring()) +
                                                      "\r\nError 32002: The name is that of a device or a pipe, not "
                                                      "of a file on disk"});
    PostMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(ids::About, 0), 0);
    ASSERT_TRUE(pumpUntil([&] { return boxes.answered() == 2; }));
    EXPECT_EQ(boxes.shown()[1].substr(0, 10), "Dovra vs 1");
}

INSTANTIATE_TEST_SUITE_P(Names, DropDevice, testing::Values(L"COM3.pxf", L"aux.PXF", L"NUL .pxf", L"com\u00b9.pxf"));

// A path whose %NAME% names a set variable is written so that no reference is formed: the field
// splits back into the path, and the first box to come is the About box asked for after the drop.
TEST_F(WindowDrops, APathWithASetVariablesNameFillsTheFieldAsItIs)
{
    SetEnvironmentVariableW(L"DOVRA_DROP_TEST", L"changed");
    fs::create_directory(folder() / "Sales %DOVRA_DROP_TEST% files");
    const fs::path memo = folder() / "Sales %DOVRA_DROP_TEST% files" / "memo.pdb";
    putFile(memo, "");
    SetWindowTextW(control(ids::FNAME), L"kept");
    const BoxAnswerer boxes;
    ASSERT_TRUE(drop({memo}, ids::FNAME));
    PostMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(ids::About, 0), 0);
    ASSERT_TRUE(pumpUntil([&] { return boxes.answered() == 1; }));
    SetEnvironmentVariableW(L"DOVRA_DROP_TEST", nullptr);
    EXPECT_EQ(boxes.shown()[0].substr(0, 10), "Dovra vs 1");
    EXPECT_EQ(splitNames(text(ids::FNAME)), std::vector<std::string>{memo.string()}) << text(ids::FNAME);
    EXPECT_EQ(text(ids::FNAME).find("%DOVRA_DROP_TEST%"), std::string::npos) << text(ids::FNAME);
}

// Files are dragged from Explorer, which is then in front: the drop is taken all the same.
TEST_F(WindowDrops, ADropIsTakenWhileAnotherWindowIsInFront)
{
    const HWND front = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(front, nullptr);
    SetForegroundWindow(front);
    ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == front; }));
    const BoxAnswerer boxes;
    ASSERT_TRUE(drop({folder() / "Pilot Backup"}, ids::BDIR));
    EXPECT_EQ(text(ids::BDIR), path("Pilot Backup"));
    EXPECT_EQ(boxes.answered(), 0);
    DestroyWindow(front);
}

// While the About box is up, a drop that would fill the directory changes nothing and says nothing.
TEST_F(WindowDrops, ADropWhileACommandRunsChangesNothing)
{
    const HDROP dropped = makeDrop({folder() / "Pilot Backup"}, middleOf(ids::BDIR));
    const BoxAnswerer boxes([&] {
        PostMessageW(window_.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropped), 0);
        waitFor([&] { return released(dropped); });
    });
    PostMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(ids::About, 0), 0);
    ASSERT_TRUE(pumpUntil([&] { return boxes.answered() == 1; }));
    EXPECT_TRUE(released(dropped));
    EXPECT_EQ(text(ids::BDIR), "");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].substr(0, 10), "Dovra vs 1");
}

// A block of memory of this process holding the bytes: a drop's as another program could forge it.
HDROP blockOf(const std::string& bytes)
{
    const HGLOBAL memory = GlobalAlloc(GHND, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::string dropHeader(DWORD namesAt, POINT at)
{
    DROPFILES header{namesAt, at, FALSE, TRUE};
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

std::string wide(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

struct BadBlock {
    const char* name;
    std::function<std::string(const std::wstring& path, POINT at)> bytes;
};

void PrintTo(const BadBlock& c, std::ostream* out) { *out << c.name; }

class BadDropBlock : public WindowDrops, public testing::WithParamInterface<BadBlock> {};

// Each bad block is left as it is, neither read past its end nor freed, and says nothing; a real
// drop after it still fills its field.
TEST_P(BadDropBlock, DoesNothingAndTheNextDropIsTaken)
{
    const BoxAnswerer boxes;
    const POINT at = middleOf(ids::BDIR);
    const HDROP bad = blockOf(GetParam().bytes((folder() / "Pilot Backup").wstring(), at));
    PostMessageW(window_.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(bad), 0);
    ASSERT_TRUE(drop({folder() / "Pilot Backup"}, ids::BDIR));
    EXPECT_FALSE(released(bad)) << "memory that was no drop was freed";
    EXPECT_EQ(text(ids::BDIR), path("Pilot Backup"));
    EXPECT_EQ(boxes.answered(), 0);
    GlobalFree(bad);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BadDropBlock, testing::Values(
    BadBlock{"NamesPastTheEnd", [](const std::wstring& path, POINT at) {
                 return dropHeader(0x7FFFFFF0, at) + wide(path + L'\0' + L'\0');
             }},
    BadBlock{"NamesJustPastTheEnd", [](const std::wstring& path, POINT at) {
                 return dropHeader(static_cast<DWORD>(sizeof(DROPFILES) + (path.size() + 2) * 2 + 2), at) +
                        wide(path + L'\0' + L'\0');
             }},
    BadBlock{"NameWithNoFinalNul", [](const std::wstring& path, POINT at) {
                 return dropHeader(sizeof(DROPFILES), at) + wide(path);
             }},
    BadBlock{"ListWithNoEmptyName", [](const std::wstring& path, POINT at) {
                 return dropHeader(sizeof(DROPFILES), at) + wide(path + L'\0');
             }},
    BadBlock{"HeaderCutShort", [](const std::wstring&, POINT at) { return dropHeader(sizeof(DROPFILES), at).substr(0, 12); }}),
    [](const testing::TestParamInfo<BadBlock>& info) { return std::string(info.param.name); });

struct Typed {
    const char* name;
    int field;
    const wchar_t* typed;  // after the test folder's path
    LRESULT offered;       // the test folder holds one folder and four files
};

void PrintTo(const Typed& c, std::ostream* out) { *out << c.name; }

class Completion : public WindowDrops, public testing::WithParamInterface<Typed> {};

// The list draws its items itself, so only their number can be read.
TEST_P(Completion, OffersWhatTheFolderHoldsForATypedPrefix)
{
    const auto& c = GetParam();
    LRESULT shown = 0;
    EXPECT_TRUE(offersShown(control(c.field), folder().wstring() + c.typed, c.offered, shown))
        << shown << " offered (-1: no list of suggestions)";
}

// A folder past the bound offers that many entries, and the next letter asks the folder again: an
// entry the first offers left out is found.
TEST_F(WindowDrops, AFolderPastTheBoundIsAskedAgainAtTheNextLetter)
{
    const fs::path many = folder() / "many";
    fs::create_directory(many);
    for (int at = 0; at < 1000; ++at) putFile(many / ("f" + std::to_string(1000 + at) + ".pdb"), "");
    putFile(many / "zeta.pdb", "");
    const HWND box = control(ids::FNAME);
    LRESULT shown = 0;
    EXPECT_TRUE(offersShown(box, many.wstring() + L"\\", static_cast<LRESULT>(completionOfferBound), shown))
        << shown << " offered (-1: no list of suggestions)";
    typeInto(box, L"z");
    HWND list = nullptr;
    EXPECT_TRUE(pumpUntil([&] { return (list = shownSuggestions()) && SendMessageW(list, LB_GETCOUNT, 0, 0) == 1; }))
        << (list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : -1) << " offered after z";
}

// The keyboard picks from the list: Down puts the first offer in the field.
TEST_F(WindowDrops, DownTakesTheOfferedFolderIntoTheField)
{
    const HWND box = control(ids::BDIR);
    SetFocus(box);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == box; }));
    typeInto(box, folder().wstring() + L"\\Pil");
    ASSERT_TRUE(pumpUntil([&] { return shownSuggestions() != nullptr; })) << "no list of suggestions";
    PostMessageW(box, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(box, WM_KEYUP, VK_DOWN, 0xC0000001);
    EXPECT_TRUE(pumpUntil([&] { return text(ids::BDIR) == path("Pilot Backup"); })) << text(ids::BDIR);
}

INSTANTIATE_TEST_SUITE_P(PathFields, Completion, testing::Values(
    Typed{"FolderPrefixInTheDirectory", ids::BDIR, L"\\Pil", 1},
    Typed{"FilePrefixInTheFileNames", ids::FNAME, L"\\my", 1},
    Typed{"AllOfTheFolderInTheFileNames", ids::FNAME, L"\\", 5},
    Typed{"OnlyTheFolderInTheDirectory", ids::BDIR, L"\\", 1}),
    [](const testing::TestParamInfo<Typed>& info) { return std::string(info.param.name); });

}  // namespace
