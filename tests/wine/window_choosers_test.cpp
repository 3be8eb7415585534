// The three "..." buttons through the real window, made in the test's own process: their places,
// Tab order and names, the folder and file dialogs chosen and cancelled, the chooser of databases
// before any List, Other's box showing the longest port name at 96 and 144 DPI, and its list on a
// system that knows no port above COM4.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "database_chooser_win32.h"
#include "file_bytes.h"
#include "main_window.h"
#include "main_window_win32.h"
#include "own_thread_window.h"
#include "process_windows.h"
#include "screen_reader_name.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Answers the first dialog of the window thread with the title, from a thread of its own, since
// the window thread is inside the dialog's loop while it is up; done once it has gone. A dialog the
// answer left open is cancelled, so that the window thread comes back to the test.
class DialogAnswer {
public:
    DialogAnswer(const std::string& title, std::function<void(HWND)> answer)
        : thread_([this, windowThread = GetCurrentThreadId(), title, answer] {
              const HWND dialog = waitForDialog(windowThread, title);
              if (dialog) {
                  answer(dialog);
                  found_ = waitFor([&] { return !IsWindow(dialog); });
                  if (!found_) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                  waitFor([&] { return !IsWindow(dialog); });
              }
              done_ = true;
          })
    {
    }
    ~DialogAnswer() { thread_.join(); }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    bool done() const { return done_; }
    // True when the dialog showed and closed.
    bool answered() const { return found_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> found_{false};
    std::thread thread_;
};

std::string comboItem(HWND box, int index)
{
    std::wstring item(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
    item.resize(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()))));
    return utf8(item);
}

class WindowChoosers : public testing::Test {
protected:
    void SetUp() override
    {
        window_.show(SW_SHOWNORMAL);
        fs::create_directory(folder() / "Pilot Backup");
        fs::create_directory(folder() / "here");
        for (const char* name : {"a.prc", "my memos.pdb", "notes.txt", "here\\b.prc", "here\\bank.pdb"})
            putFile(folder() / name, "");
        kept_ = fs::current_path();
        fs::current_path(folder() / "here");
    }
    void TearDown() override { fs::current_path(kept_); }

    const fs::path& folder() const { return temp_.path(); }
    std::string path(const char* name) const { return (folder() / name).string(); }
    HWND control(int id) const { return GetDlgItem(window_.handle(), id); }
    std::string text(int id) const { return windowText(control(id)); }
    void setText(int id, const std::string& value) const { SetWindowTextW(control(id), utf16(value).c_str()); }

    // Clicks the button and dispatches until the dialog the answer waits for has come and gone.
    bool clickAnswered(int id, const DialogAnswer& answer) const
    {
        PostMessageW(control(id), BM_CLICK, 0, 0);
        return pumpUntil([&] { return answer.done(); }, 2 * patience) && answer.answered();
    }

    RECT rectInClient(int id) const
    {
        RECT rect{};
        GetWindowRect(control(id), &rect);
        MapWindowPoints(nullptr, window_.handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    TempFolder temp_{"choosers"};
    fs::path kept_;
    MainWindowWin32 window_{GetModuleHandleW(nullptr)};
};

// Each "..." is the system's push button at the right end of its field's row, with the field's
// top and height, inside the client area and next after its field in the Tab order; a screen
// reader names it by what it does. The field itself keeps its place.
TEST_F(WindowChoosers, EachButtonFollowsItsFieldAndIsNamed)
{
    CoInitialize(nullptr);
    const std::tuple<int, int, const char*> buttons[] = {{ids::BDIR, ids::ChooseDirectory, "Choose the directory"},
                                                         {ids::FNAME, ids::ChooseFiles, "Choose files"},
                                                         {ids::DBNAME, ids::ChooseDatabases, "Choose databases"}};
    RECT client{};
    GetClientRect(window_.handle(), &client);
    for (const auto& [fieldId, buttonId, name] : buttons) {
        const RECT field = rectInClient(fieldId);
        const RECT button = rectInClient(buttonId);
        EXPECT_EQ(className(control(buttonId)), "Button") << name;
        EXPECT_EQ(GetWindowLongW(control(buttonId), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << name;
        EXPECT_EQ(text(buttonId), "...");
        EXPECT_EQ(field.left, 200) << name;
        EXPECT_EQ(field.right, 441) << name;
        EXPECT_EQ(button.top, field.top) << name;
        EXPECT_EQ(button.bottom, field.bottom) << name;
        EXPECT_GT(button.left, field.right) << name;
        EXPECT_LE(button.right, client.right) << name;
        EXPECT_EQ(GetNextDlgTabItem(window_.handle(), control(fieldId), FALSE), control(buttonId)) << name;
        EXPECT_EQ(accessibleName(control(buttonId)), name);
    }
    CoUninitialize();
}

struct FolderCase {
    const char* what;
    const char* typed;  // with {} for the test folder
    // What is typed into the dialog's name box before Open; nothing cancels.
    std::optional<const char*> answer;
    const char* field;  // afterwards, with {} for the test folder and {here} for the current one
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

std::string withFolders(const std::string& pattern, const fs::path& folder)
{
    std::string out = pattern;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{here}", (folder / "here").string()},
                                      std::pair<std::string, std::string>{"{}", folder.string()}})
        for (std::size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, mark.size(), value);
    return out;
}

class FolderDialog : public WindowChoosers, public testing::WithParamInterface<FolderCase> {};

// The file dialog in its folder mode: Open with no name typed takes the folder it shows, which
// tells where it started.
TEST_P(FolderDialog, StartsInTheFieldsFolderAndPutsTheChosenOneInTheField)
{
    const FolderCase& c = GetParam();
    setText(ids::BDIR, withFolders(c.typed, folder()));
    const DialogAnswer answer("Select Folder", [&](HWND dialog) {
        if (!c.answer) return (void)PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        SetDlgItemTextW(dialog, 0x480, utf16(withFolders(*c.answer, folder())).c_str());
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(clickAnswered(ids::ChooseDirectory, answer)) << "no folder dialog came and went";
    EXPECT_EQ(text(ids::BDIR), withFolders(c.field, folder()));
    EXPECT_EQ(fs::current_path(), folder() / "here") << "the dialog moved the current directory";
}

INSTANTIATE_TEST_SUITE_P(Choosers, FolderDialog, testing::Values(
    FolderCase{"the field's folder", "{}\\Pilot Backup", ".", "{}\\Pilot Backup"},
    FolderCase{"the current folder for an empty field", "", ".", "{here}"},
    FolderCase{"the current folder for one that is not there", "{}\\gone", ".", "{here}"},
    FolderCase{"a folder typed", "{}\\Pilot Backup", "{}", "{}"},
    FolderCase{"cancelled", "{}\\Pilot Backup\\ ", std::nullopt, "{}\\Pilot Backup\\ "}));

TEST_F(WindowChoosers, FileDialogTakesSeveralFilesWithTheTwoFiltersAndCancelChangesNothing)
{
    setText(ids::BDIR, folder().string());
    setText(ids::FNAME, "old.prc");
    std::vector<std::string> filters;
    const DialogAnswer cancelled("Open", [&](HWND dialog) {
        const HWND types = GetDlgItem(dialog, 0x470);
        for (int i = 0; i < SendMessageW(types, CB_GETCOUNT, 0, 0); ++i) filters.push_back(comboItem(types, i));
        PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(clickAnswered(ids::ChooseFiles, cancelled)) << "no file dialog came and went";
    EXPECT_EQ(filters, (std::vector<std::string>{"Organizer files (*.prc;*.pdb;*.pqa)", "All files (*.*)"}));
    EXPECT_EQ(text(ids::FNAME), "old.prc");

    // Starting in the directory's folder, the names alone find the files.
    const DialogAnswer chosen("Open", [](HWND dialog) { confirmFileName(dialog, L"\"my memos.pdb\" \"a.prc\""); });
    ASSERT_TRUE(clickAnswered(ids::ChooseFiles, chosen)) << "no file dialog came and went";
    EXPECT_EQ(text(ids::FNAME), "\"" + path("my memos.pdb") + "\" " + path("a.prc"));
    EXPECT_EQ(fs::current_path(), folder() / "here") << "the dialog moved the current directory";
}

TEST_F(WindowChoosers, OneFileChosenIsItsPath)
{
    setText(ids::BDIR, folder().string());
    const DialogAnswer chosen("Open", [](HWND dialog) { confirmFileName(dialog, L"a.prc"); });
    ASSERT_TRUE(clickAnswered(ids::ChooseFiles, chosen)) << "no file dialog came and went";
    EXPECT_EQ(text(ids::FNAME), path("a.prc"));
}

TEST_F(WindowChoosers, DatabasesBeforeAnyListAreAMessageAndNoChooser)
{
    setText(ids::DBNAME, "MemoDB");
    std::string shown;
    const DialogAnswer box("Dovra", [&](HWND dialog) {
        shown = windowText(GetDlgItem(dialog, 0xFFFF));
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(clickAnswered(ids::ChooseDatabases, box)) << "no message came and went";
    EXPECT_EQ(shown, "Press List first: the names to choose from are those the organizer listed.");
    EXPECT_EQ(findDialog(GetCurrentThreadId(), "Choose Databases - Dovra"), nullptr);
    EXPECT_EQ(text(ids::DBNAME), "MemoDB");
}

struct Typed {
    const char* what;
    int field;
    const char* typed;  // with {} for the test folder, the current one being {}\here
    LRESULT offered;
};

void PrintTo(const Typed& c, std::ostream* out) { *out << c.what; }

class Completion : public WindowChoosers, public testing::WithParamInterface<Typed> {};

// The list draws its items itself, so only their number can be read; the next test shows which.
TEST_P(Completion, OffersWhatCompletesTheNameAtTheCaret)
{
    const Typed& c = GetParam();
    LRESULT shown = 0;
    EXPECT_TRUE(offersShown(control(c.field), utf16(withFolders(c.typed, folder())), c.offered, shown))
        << shown << " offered (-1: no list of suggestions)";
}

INSTANTIATE_TEST_SUITE_P(Names, Completion, testing::Values(
    Typed{"the second file name", ids::FNAME, "{}\\a.prc {}\\my", 1},
    Typed{"a name after a quoted one", ids::FNAME, "\"{}\\my memos.pdb\" {}\\n", 1},
    Typed{"a quoted name", ids::FNAME, "{}\\a.prc \"{}\\my m", 1},
    Typed{"a relative name after another", ids::FNAME, "{}\\a.prc ba", 1},
    Typed{"a variable expanded", ids::FNAME, "%CD%\\b", 2},
    Typed{"a relative folder in the directory", ids::BDIR, "..\\Pil", 1}));

// Down puts the first offer in the field, after the names before it.
TEST_F(WindowChoosers, DownTakesTheOfferAfterTheNamesBeforeIt)
{
    const HWND box = control(ids::FNAME);
    SetFocus(box);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == box; }));
    const std::string before = path("a.prc") + " ";
    typeInto(box, utf16(before + "%CD%\\ban"));
    ASSERT_TRUE(pumpUntil([&] { return shownSuggestions() != nullptr; })) << "no list of suggestions";
    PostMessageW(box, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(box, WM_KEYUP, VK_DOWN, 0xC0000001);
    EXPECT_TRUE(pumpUntil([&] { return text(ids::FNAME) == before + "%CD%\\bank.pdb"; })) << text(ids::FNAME);
}

// The chooser by itself, from the keyboard alone: the list named by the line above it, Tab from the
// list to OK and Cancel, Home choosing the first name alone and Enter taking it.
TEST_F(WindowChoosers, TheChooserIsNamedAndTabbedForTheKeyboardAlone)
{
    const DatabaseChoice choice{"Listed on COM1 at 21:04: 3 databases", {"MemoDB", "Saved Preferences", "ToDoDB"}, {2}};
    std::vector<std::string> names;
    std::vector<int> tabbed;
    const DialogAnswer answer("Choose Databases - Dovra", [&](HWND dialog) {
        CoInitialize(nullptr);
        const HWND list = GetDlgItem(dialog, ids::chooserids::List);
        names = {accessibleName(list), accessibleName(GetDlgItem(dialog, IDOK)),
                 accessibleName(GetDlgItem(dialog, IDCANCEL))};
        for (HWND at = list; tabbed.size() < 4; at = GetNextDlgTabItem(dialog, at, FALSE))
            tabbed.push_back(GetDlgCtrlID(at));
        PostMessageW(list, WM_KEYDOWN, VK_HOME, 1);
        waitFor([&] { return SendMessageW(list, LB_GETSEL, 0, 0) > 0; });
        PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
        CoUninitialize();
    });
    const auto chosen = askForDatabases(window_.handle(), choice);
    ASSERT_TRUE(waitFor([&] { return answer.done(); }));
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(names, (std::vector<std::string>{"Listed on COM1 at 21:04: 3 databases", "OK", "Cancel"}));
    EXPECT_EQ(tabbed, (std::vector<int>{ids::chooserids::List, IDOK, IDCANCEL, ids::chooserids::List}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (std::vector<std::size_t>{0}));
}

// The longest heading, after a List that did not finish on another port, is drawn whole above the
// list in the dialog's font.
TEST_F(WindowChoosers, TheChoosersLongestHeadingIsShownWhole)
{
    const std::string heading = "The List on COM256 at 21:07 did not finish; these are from COM255 at 21:04.";
    const DatabaseChoice choice{heading, {"MemoDB"}, {}};
    RECT needed{};
    RECT room{};
    RECT above{};
    RECT list{};
    const DialogAnswer answer("Choose Databases - Dovra", [&](HWND dialog) {
        const HWND label = GetDlgItem(dialog, ids::chooserids::Heading);
        GetClientRect(label, &room);
        needed = room;
        const HDC dc = GetDC(label);
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        const std::wstring shown = utf16(heading);
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(label, dc);
        GetWindowRect(label, &above);
        GetWindowRect(GetDlgItem(dialog, ids::chooserids::List), &list);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(askForDatabases(window_.handle(), choice));
    ASSERT_TRUE(waitFor([&] { return answer.done(); }));
    ASSERT_TRUE(answer.answered());
    EXPECT_LE(needed.bottom, room.bottom) << "the heading is cut off";
    EXPECT_LE(needed.right, room.right) << "the heading is cut off";
    EXPECT_LE(above.bottom, list.top) << "the list hides the heading";
}

// The longest port name fits the text box of Other's box in the font the window gives it.
void expectWholeInOtherBox(HWND window)
{
    const HWND box = GetDlgItem(window, ids::OtherPort);
    const HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(box, L"COM256");
    RECT room{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    const HDC dc = GetDC(edit);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, L"COM256", 6, &extent);
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    EXPECT_LE(extent.cx, room.right - room.left) << "COM256 is cut off";
    EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 0, 0) & 0xFFFF, SendMessageW(edit, EM_GETMARGINS, 0, 0) & 0xFFFF)
        << "the text scrolled: its start is hidden";
    RECT inFrame{};
    RECT frame{};
    GetWindowRect(box, &inFrame);
    GetWindowRect(GetDlgItem(window, ids::Frame1), &frame);
    EXPECT_LT(inFrame.bottom, frame.bottom);
    EXPECT_LT(inFrame.right, frame.right);
}

TEST_F(WindowChoosers, OtherBoxShowsTheLongestPortWholeAt96And144Dpi)
{
    expectWholeInOtherBox(window_.handle());
    RECT outer{};
    GetWindowRect(window_.handle(), &outer);
    RECT suggested{outer.left, outer.top, outer.left + 1060, outer.top + 900};
    SendMessageW(window_.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT frame{};
    GetWindowRect(control(ids::Frame1), &frame);
    ASSERT_EQ(frame.right - frame.left, 170) << "not laid out at 144 DPI";
    expectWholeInOtherBox(window_.handle());
}

}  // namespace

namespace {

// The test's own process sees a system whose only ports are COM1 and COM3, from a key of its own in
// place of HKEY_LOCAL_MACHINE.
class OnlyLowPorts {
public:
    OnlyLowPorts()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, root);
        HKEY ports = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(root) + L"\\HARDWARE\\DEVICEMAP\\SERIALCOMM").c_str(), 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &ports, nullptr);
        for (const auto& [device, name] : {std::pair{L"\\Device\\Serial0", L"COM1"}, {L"\\Device\\Serial1", L"COM3"}})
            RegSetValueExW(ports, device, 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                           static_cast<DWORD>((wcslen(name) + 1) * sizeof(wchar_t)));
        RegCloseKey(ports);
        RegOpenKeyExW(HKEY_CURRENT_USER, root, 0, KEY_ALL_ACCESS, &machine_);
        overridden_ = machine_ && RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_) == ERROR_SUCCESS;
    }
    ~OnlyLowPorts()
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (machine_) RegCloseKey(machine_);
        RegDeleteTreeW(HKEY_CURRENT_USER, root);
    }
    OnlyLowPorts(const OnlyLowPorts&) = delete;
    OnlyLowPorts& operator=(const OnlyLowPorts&) = delete;

    bool overridden() const { return overridden_; }

private:
    static constexpr const wchar_t* root = L"Software\\Dovra tests\\only low ports";
    HKEY machine_ = nullptr;
    bool overridden_ = false;
};

int comboTextWidth(HWND box, const std::wstring& text)
{
    const HDC dc = GetDC(box);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return extent.cx;
}

// The list says so in a line shown whole; picked, the line leaves the box as it was and Other as it
// was, and it is gone once the list closes.
TEST_F(WindowChoosers, OtherListWithNoPortAboveCom4SaysSoAndTheLineIsNoChoice)
{
    const OnlyLowPorts system;
    ASSERT_TRUE(system.overridden());
    const HWND box = GetDlgItem(window_.handle(), ids::OtherPort);
    const HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
    SetWindowTextW(box, L"9");
    SetFocus(edit);
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 1);
    const std::string line = comboItem(box, 0);
    EXPECT_EQ(line, "No port above COM4 was found. Type one, COM5 to COM256.");
    EXPECT_GE(SendMessageW(box, CB_GETDROPPEDWIDTH, 0, 0), comboTextWidth(box, utf16(line))) << "the line is cut";

    PostMessageW(edit, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(pumpUntil([&] { return !SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0); })) << "the list stays open";
    EXPECT_TRUE(pumpUntil([&] { return SendMessageW(box, CB_GETCOUNT, 0, 0) == 0; })) << "the line stays";
    EXPECT_EQ(windowText(box), "9");
    EXPECT_EQ(SendMessageW(GetDlgItem(window_.handle(), ids::COMR + otherPortIndex), BM_GETCHECK, 0, 0), BST_UNCHECKED)
        << "the line chose Other";
}

}  // namespace
