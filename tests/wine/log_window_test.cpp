// The Transfer Log window made in the test's own process: what it shows and where, its buttons,
// its selection, its keyboard, its accessible names, its scaling, and the failure box of a transfer.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clipboard.h"
#include "dpi.h"
#include "fake_log.h"
#include "file_bytes.h"
#include "log_window.h"
#include "log_window_win32.h"
#include "memory_form.h"
#include "msg_box_win32.h"
#include "process_windows.h"
#include "screen_reader_name.h"
#include "temp_folder.h"
#include "transfer_log.h"
#include "window_places.h"
#include "window_rig.h"

namespace fs = std::filesystem;

namespace {

EndedTransfer ended(const std::string& operation, unsigned long status, const std::string& output)
{
    return endedTransfer(operation, status, output, TransferEnding::Exited, "pilot-xfer -p COM1 -l ");
}

std::string numbered(int count)
{
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += (i > 1 ? "\n" : "") + std::string("[+][n][RAM ] database ") + std::to_string(i);
    return lines;
}

// As the program's message loop does: the dialog manager first, for the window the message is for.
void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        const HWND window = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (window && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void press(UINT key)
{
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    pump();
}

// With the modifier held in this thread's key state, as the dialog manager and the list read it.
void pressWith(UINT modifier, UINT key)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[modifier] = 0x80;
    SetKeyboardState(keys);
    press(key);
    keys[modifier] = 0;
    SetKeyboardState(keys);
}

template <typename Box>
class LogWindowRig : public testing::Test, protected LogWindowParts<Box> {
protected:
    using LogWindowParts<Box>::msgBox;
    using LogWindowParts<Box>::commands;
    using LogWindowParts<Box>::file;
    using LogWindowParts<Box>::window;
    using LogWindowParts<Box>::log;

    void SetUp() override
    {
        owner = makeOwnerWindow();
        ASSERT_NE(owner, nullptr);
        window.owner(owner);
    }
    void TearDown() override { DestroyWindow(owner); }

    HWND control(int id) const { return GetDlgItem(window.handle(), id); }
    HWND list() const { return control(logids::Text); }
    LRESULT listMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(list(), message, wParam, lParam);
    }

    std::size_t shownCount() const { return static_cast<std::size_t>(listMessage(LVM_GETITEMCOUNT)); }
    std::size_t topLine() const { return static_cast<std::size_t>(listMessage(LVM_GETTOPINDEX)); }
    LRESULT focusedLine() const { return listMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED); }
    std::vector<std::size_t> selectedLines() const
    {
        std::vector<std::size_t> selected;
        for (LRESULT line = -1; (line = listMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(line), LVNI_SELECTED)) >= 0;)
            selected.push_back(static_cast<std::size_t>(line));
        return selected;
    }
    bool showsNewest() const
    {
        return shownCount() > 0 &&
               topLine() + static_cast<std::size_t>(listMessage(LVM_GETCOUNTPERPAGE)) >= shownCount();
    }

    // The line as the list has it drawn, which is also what the system's accessibility of a list
    // reads out.
    std::wstring shownLine(std::size_t line) const
    {
        wchar_t text[1024] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 1024;
        listMessage(LVM_GETITEMTEXTW, line, reinterpret_cast<LPARAM>(&item));
        return text;
    }

    // Every line the list shows, each ended by CR LF as the log holds it.
    std::wstring shownText() const
    {
        std::wstring text;
        for (std::size_t line = 0; line < shownCount(); ++line) text += shownLine(line) + L"\r\n";
        return text;
    }

    std::wstring logText() const { return utf16(std::string(log.text())); }
    std::wstring logLine(std::size_t line) const { return utf16(std::string(log.lines().line(line))); }

    // A click of the left button in the middle of the line.
    void click(std::size_t line, WPARAM keys = 0)
    {
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        listMessage(LVM_GETITEMRECT, line, reinterpret_cast<LPARAM>(&bounds));
        const LPARAM at = MAKELPARAM(bounds.left + 20, (bounds.top + bounds.bottom) / 2);
        PostMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        PostMessageW(list(), WM_LBUTTONUP, keys, at);
        pump();
    }

    Rect placeOf(int id) const { return placeIn(window.handle(), control(id)); }

    RECT client() const
    {
        RECT r{};
        GetClientRect(window.handle(), &r);
        return r;
    }

    HWND owner = nullptr;
};

using LogWindowTest = LogWindowRig<RecordingMsgBox>;

TEST_F(LogWindowTest, OpensOwnedByTheMainWindowTitledWithTheLogScrolledToTheNewest)
{
    log.transferEnded(ended("Backup", 0, numbered(300)));
    log.transferEnded(ended("Restore", 0, "restored"));
    EXPECT_EQ(window.handle(), nullptr) << "made before it was asked for";
    log.open();
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_EQ(GetWindow(window.handle(), GW_OWNER), owner);
    EXPECT_EQ(windowText(window.handle()), "Transfer Log - Dovra");
    EXPECT_EQ(GetWindowLongW(window.handle(), GWL_STYLE) & WS_THICKFRAME, WS_THICKFRAME);
    EXPECT_EQ(className(list()), "SysListView32");
    EXPECT_EQ(GetWindowLongW(list(), GWL_STYLE) & (LVS_TYPEMASK | LVS_OWNERDATA | LVS_NOCOLUMNHEADER),
              LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER);
    EXPECT_EQ(shownText(), logText());
    EXPECT_GT(topLine(), 250u) << "of " << shownCount() << " lines";
    EXPECT_TRUE(showsNewest());
    EXPECT_EQ(focusedLine(), static_cast<LRESULT>(shownCount() - 1)) << "the newest line has the focus";
    EXPECT_EQ(GetFocus(), list());
}

TEST_F(LogWindowTest, AskedAgainIsTheSameWindowBroughtBack)
{
    log.open();
    const HWND first = window.handle();
    SendMessageW(control(logids::Close), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(first));
    log.open();
    EXPECT_EQ(window.handle(), first);
    EXPECT_TRUE(IsWindowVisible(first));
}

TEST_F(LogWindowTest, AListOpensItAtItsEntry)
{
    log.transferEnded(ended("Backup", 0, numbered(300)));
    const std::size_t before = log.lines().lineCount();
    const EndedTransfer list = ended("List", 0, numbered(40) + "\nList complete. 40 files found.");
    log.transferEnded(list);
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_EQ(topLine(), before);
    EXPECT_EQ(focusedLine(), static_cast<LRESULT>(before));
    const std::string entry = entryText(list);
    EXPECT_EQ(shownLine(before), utf16(entry.substr(0, entry.find("\r\n"))));
}

TEST_F(LogWindowTest, AnEntryWhileItIsOpenShowsAtTheEndAndWhileItIsClosedWaits)
{
    log.open();
    log.transferEnded(ended("Backup", 0, "first"));
    EXPECT_EQ(shownText(), logText());
    EXPECT_TRUE(showsNewest());
    SendMessageW(control(logids::Close), BM_CLICK, 0, 0);
    log.transferEnded(ended("Backup", 0, "second"));
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    log.open();
    EXPECT_EQ(shownText(), logText());
}

EndedTransfer large(int number)
{
    return ended("Backup", 0, "Пётр " + std::to_string(number) + " " + numbered(22000));
}

TEST_F(LogWindowTest, AnOpenWindowFollowsTheLogPastItsBound)
{
    log.open();
    for (int i = 0; i < 5; ++i) log.transferEnded(large(i));
    ASSERT_LT(log.text().size(), 5 * entryText(large(0)).size());
    EXPECT_TRUE(shownText() == logText()) << "the window's lines differ from the log";
    EXPECT_TRUE(showsNewest());
}

// The list scrolls sideways to the end of a line wider than the window; once that line's entry has
// gone past the bound, the column is as wide as the lines that are left.
TEST_F(LogWindowTest, TheColumnNarrowsOnceItsWidestLineHasGone)
{
    const std::wstring wideLine(3000, L'x');
    const auto widthOf = [&](const std::wstring& text) {
        return static_cast<int>(listMessage(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    };
    log.open();
    log.transferEnded(ended("Backup", 0, utf8(wideLine)));
    const auto wide = static_cast<int>(listMessage(LVM_GETCOLUMNWIDTH));
    ASSERT_GE(wide, widthOf(wideLine));
    for (int i = 0; i < 5; ++i) log.transferEnded(large(i));
    ASSERT_EQ(log.text().find(utf8(wideLine)), std::string::npos) << "the wide line is still in the log";
    const auto narrowed = static_cast<int>(listMessage(LVM_GETCOLUMNWIDTH));
    EXPECT_LT(narrowed, wide / 4);
    EXPECT_GE(narrowed, widthOf(shownLine(0))) << "narrower than the oldest entry's header";
}

TEST_F(LogWindowTest, FilledToItsBoundItOpensShowingTheNewestLines)
{
    for (int i = 0; i < 5; ++i) log.transferEnded(large(i));
    log.open();
    ASSERT_EQ(shownCount(), log.lines().lineCount());
    EXPECT_TRUE(showsNewest());
    for (std::size_t line = topLine(); line < shownCount(); ++line) EXPECT_EQ(shownLine(line), logLine(line));
    EXPECT_EQ(shownLine(0), logLine(0));
    EXPECT_EQ(shownLine(0).substr(19), utf16(entryText(large(1)).substr(19, entryText(large(1)).find("\r\n") - 19)))
        << "the oldest line kept is the second entry's header";
}

struct ScrolledUpCase {
    const char* name;
    // Transfers that fill the log before the user scrolls up; each has a header, line 2, 22,000
    // lines of its own and a blank line.
    int filling;
    bool drops;
};

class ScrolledUp : public LogWindowTest, public testing::WithParamInterface<ScrolledUpCase> {};

// The user scrolls to the line of a database, and an entry comes that, past the bound, may take the
// oldest lines with it: the same database's line stays at the top.
TEST_P(ScrolledUp, AnEntryLeavesTheViewWhereTheUserIs)
{
    for (int i = 0; i < GetParam().filling; ++i) log.transferEnded(large(i));
    log.open();
    const std::size_t read = log.lines().lineCount() - 20000;
    // Scrolled up from the newest line, the line comes in at the top.
    listMessage(LVM_ENSUREVISIBLE, read, FALSE);
    ASSERT_EQ(topLine(), read);
    const std::wstring line = shownLine(read);
    const std::size_t before = log.lines().lineCount();
    log.transferEnded(large(GetParam().filling));
    const std::size_t dropped = before + 22003 - log.lines().lineCount();
    EXPECT_EQ(dropped > 0, GetParam().drops) << dropped << " lines dropped";
    EXPECT_EQ(topLine(), read - dropped);
    EXPECT_EQ(shownLine(topLine()), line);
    EXPECT_FALSE(showsNewest());
    EXPECT_EQ(shownCount(), log.lines().lineCount());
}

INSTANTIATE_TEST_SUITE_P(Logs, ScrolledUp,
                         testing::Values(ScrolledUpCase{"UnderTheBound", 1, false},
                                         ScrolledUpCase{"PastTheBound", 4, true}),
                         [](const testing::TestParamInfo<ScrolledUpCase>& info) { return info.param.name; });

TEST_F(LogWindowTest, CopyPutsTheWholeLogOnTheClipboardAsUnicodeText)
{
    log.transferEnded(ended("Backup", 0, "Пётр データ"));
    log.transferEnded(ended("Restore", 3, "ERROR: x"));
    log.open();
    SendMessageW(control(logids::Copy), BM_CLICK, 0, 0);
    EXPECT_EQ(clipboardText(), logText());
}

// What the user had copied elsewhere stays when there is nothing to copy: before any entry, and once
// the log was cleared; Ctrl+C with no line picked leaves it too.
TEST_F(LogWindowTest, CopyOfAnEmptyLogLeavesTheClipboardAsItWas)
{
    const std::wstring before = L"copied from another program";
    log.open();
    putOnClipboard(before);
    SendMessageW(control(logids::Copy), BM_CLICK, 0, 0);
    EXPECT_EQ(clipboardText(), before) << "before any entry";

    log.transferEnded(ended("Backup", 0, "done"));
    SendMessageW(control(logids::Clear), BM_CLICK, 0, 0);
    ASSERT_EQ(shownCount(), 0u);
    SendMessageW(control(logids::Copy), BM_CLICK, 0, 0);
    EXPECT_EQ(clipboardText(), before) << "once cleared";
    SetFocus(list());
    pressWith(VK_CONTROL, 'C');
    EXPECT_EQ(clipboardText(), before) << "Ctrl+C";
}

// A click picks a line, Shift with the arrow keys or with a click reaches further, and Ctrl+C copies
// what is picked, each line ended by CR LF; Ctrl+A picks every line.
TEST_F(LogWindowTest, SelectedLinesGoToTheClipboardWithCtrlC)
{
    log.transferEnded(ended("Backup", 0, "Пётр データ\nsecond\nthird\nfourth"));
    log.transferEnded(ended("Restore", 0, "restored"));
    log.open();
    emptyClipboard();
    click(2);
    pressWith(VK_SHIFT, VK_DOWN);
    pressWith(VK_CONTROL, 'C');
    EXPECT_EQ(clipboardText(), logLine(2) + L"\r\n" + logLine(3) + L"\r\n");
    EXPECT_EQ(logLine(2), L"Пётр データ");

    click(1);
    click(4, MK_SHIFT);
    pressWith(VK_CONTROL, 'C');
    EXPECT_EQ(clipboardText(),
              logLine(1) + L"\r\n" + logLine(2) + L"\r\n" + logLine(3) + L"\r\n" + logLine(4) + L"\r\n");

    pressWith(VK_CONTROL, 'A');
    EXPECT_EQ(selectedLines().size(), shownCount()) << "Ctrl+A left lines unpicked";
    pressWith(VK_CONTROL, 'C');
    EXPECT_EQ(clipboardText(), logText());
}

// Shift with an arrow key reaches from where the keyboard is: the line in focus once it opens, and
// the line that was picked, moved with it, while older lines go past the bound.
TEST_F(LogWindowTest, ShiftWithAnArrowReachesFromTheLineInFocusOnceItOpens)
{
    log.transferEnded(ended("Backup", 0, numbered(40)));
    log.open();
    click(3);
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    log.transferEnded(ended("Restore", 0, numbered(20)));
    log.open();
    const auto newest = static_cast<std::size_t>(shownCount() - 1);
    ASSERT_EQ(focusedLine(), static_cast<LRESULT>(newest));
    pressWith(VK_SHIFT, VK_UP);
    EXPECT_EQ(selectedLines(), (std::vector<std::size_t>{newest - 1, newest}));
}

TEST_F(LogWindowTest, ThePickedLineStaysWhereShiftReachesFromWhileOlderLinesGo)
{
    for (int i = 0; i < 4; ++i) log.transferEnded(large(i));
    log.open();
    const std::size_t picked = shownCount() - 3;
    const std::wstring pickedText = shownLine(picked);
    click(picked);
    const std::size_t before = log.lines().lineCount();
    log.transferEnded(large(4));
    const std::size_t dropped = before + 22003 - log.lines().lineCount();
    ASSERT_GT(dropped, 0u) << "nothing went past the bound";
    ASSERT_EQ(shownLine(picked - dropped), pickedText);
    pressWith(VK_SHIFT, VK_DOWN);
    EXPECT_EQ(selectedLines(), (std::vector<std::size_t>{picked - dropped, picked - dropped + 1}));
}

TEST_F(LogWindowTest, ClearEmptiesTheLogAndItsLines)
{
    log.transferEnded(ended("Backup", 0, "done"));
    log.open();
    ASSERT_GT(shownCount(), 0u);
    SendMessageW(control(logids::Clear), BM_CLICK, 0, 0);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(shownCount(), 0u);
    EXPECT_EQ(file.entries.size(), 1u);
    log.transferEnded(ended("Backup", 0, "after"));
    EXPECT_EQ(shownText(), logText());
}

TEST_F(LogWindowTest, SaveAsWritesTheLogInUtf8WithTxtAddedToANameWithoutOne)
{
    TempFolder folder("log-save");
    log.transferEnded(ended("Backup", 0, "Пётр データ"));
    log.open();
    const DWORD thread = GetCurrentThreadId();
    bool answered = false;
    std::thread user([&] {
        const HWND dialog = waitForDialog(thread, "Save As");
        answered = dialog && GetWindow(dialog, GW_OWNER) == window.handle();
        if (dialog) confirmFileName(dialog, (folder.path() / "session").wstring());
    });
    SendMessageW(control(logids::SaveAs), BM_CLICK, 0, 0);
    user.join();
    EXPECT_TRUE(answered) << "no Save As dialog owned by the log window";
    EXPECT_EQ(fileBytes(folder.path() / "session.txt"), std::string(log.text()));
    EXPECT_TRUE(msgBox.shown.empty());
}

TEST_F(LogWindowTest, SaveAsOverAReadOnlyFileIsRefusedAsAProfileSaveIsAndLeavesIt)
{
    TempFolder folder("log-save");
    const fs::path file = folder.path() / "session.txt";
    putFile(file, "old");
    SetFileAttributesW(file.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    log.transferEnded(ended("Backup", 0, "done"));
    log.open();
    const DWORD thread = GetCurrentThreadId();
    std::string refusal;
    bool refusalOwned = false;
    std::thread user([&] {
        const HWND dialog = waitForDialog(thread, "Save As");
        if (!dialog) return;
        confirmFileName(dialog, file.wstring());
        if (const HWND prompt = waitForDialog(thread, std::nullopt, dialog))
            PostMessageW(GetDlgItem(prompt, IDYES), BM_CLICK, 0, 0);
        const HWND box = waitForDialog(thread, "Dovra");
        if (!box) return;
        refusal = windowText(GetDlgItem(box, 0xFFFF));
        refusalOwned = GetWindow(box, GW_OWNER) == window.handle();
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    SendMessageW(control(logids::SaveAs), BM_CLICK, 0, 0);
    user.join();
    SetFileAttributesW(file.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The system's description of error 5 follows, in the system's language.
    const std::string refused = "The transfer log has not been saved:\r\n" + file.string() + "\r\nError 5: ";
    EXPECT_EQ(refusal.substr(0, refused.size()), refused);
    EXPECT_TRUE(refusalOwned) << "the refusal is not owned by the log window";
    EXPECT_EQ(fileBytes(file), "old");
}

// A device's name is refused before anything opens it (COM3 is the tests' serial port), in a box
// that names it, and the log window takes the next click.
TEST_F(LogWindowTest, SaveAsUnderADevicesNameIsRefusedAtOnceNamingIt)
{
    TempFolder folder("log-save");
    log.transferEnded(ended("Backup", 0, "done"));
    log.open();
    const DWORD thread = GetCurrentThreadId();
    // The name typed, and the one the dialog gives, ".txt" added to a name without an extension.
    const std::pair<const wchar_t*, const wchar_t*> names[] = {{L"COM3.txt", L"COM3.txt"}, {L"lpt1", L"lpt1.txt"}};
    for (const auto& [typed, given] : names) {
        const fs::path named = folder.path() / typed;
        std::string refusal;
        std::thread user([&] {
            const HWND dialog = waitForDialog(thread, "Save As");
            if (!dialog || !confirmFileNameAnsweringYes(thread, dialog, named.wstring())) return;
            const HWND box = waitForDialog(thread, "Dovra");
            if (!box) return;
            refusal = windowText(GetDlgItem(box, 0xFFFF));
            PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        });
        SendMessageW(control(logids::SaveAs), BM_CLICK, 0, 0);
        user.join();
        EXPECT_EQ(refusal.substr(0, refusal.find("\r\n")), "The transfer log has not been saved:");
        EXPECT_NE(refusal.find(utf8(given) + "\r\nError 32002: The name is that of a device or a "
                                                                  "pipe, not of a file on disk"),
                  std::string::npos)
            << refusal;
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Escape on any control is the dialog manager's IDCANCEL, the id of Close.
class Escape : public LogWindowTest, public testing::WithParamInterface<int> {};

TEST_P(Escape, ClosesItFromAnyControl)
{
    log.open();
    SetFocus(control(GetParam()));
    press(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(window.handle()));
}

INSTANTIATE_TEST_SUITE_P(Controls, Escape, testing::Values(int{logids::Text}, int{logids::Copy}, int{logids::Close}));

TEST_F(LogWindowTest, TabGoesRoundTheTextAndTheButtonsInOrder)
{
    log.open();
    ASSERT_EQ(GetFocus(), control(logids::Text));
    std::vector<int> reached;
    for (int step = 0; step < 5; ++step) {
        press(VK_TAB);
        reached.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(reached, (std::vector<int>{logids::Copy, logids::SaveAs, logids::Clear, logids::Close, logids::Text}));

    // Shift+Tab, with Shift held in this thread's key state as the dialog manager reads it.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    press(VK_TAB);
    const int back = GetDlgCtrlID(GetFocus());
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(back, logids::Close);
}

TEST_F(LogWindowTest, EveryControlHasItsAccessibleName)
{
    CoInitialize(nullptr);
    log.transferEnded(ended("Backup", 0, "done"));
    log.open();
    const std::pair<int, const char*> names[] = {
        {logids::Text, "Transfers of this session:"}, {logids::Copy, "Copy"}, {logids::SaveAs, "Save As..."},
        {logids::Clear, "Clear"}, {logids::Close, "Close"}};
    for (const auto& [id, name] : names) EXPECT_EQ(accessibleName(control(id)), name) << "control " << id;
    CoUninitialize();
}

// A screen reader reads the line that has the focus as the list gives it out.
TEST_F(LogWindowTest, TheLineInFocusFollowsTheKeyboardWithItsText)
{
    log.transferEnded(ended("Backup", 0, "Пётр\nsecond"));
    log.open();
    const auto newest = static_cast<LRESULT>(shownCount() - 1);
    ASSERT_EQ(focusedLine(), newest);
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(focusedLine(), newest - 2);
    EXPECT_EQ(shownLine(static_cast<std::size_t>(focusedLine())), L"Пётр");
    press(VK_HOME);
    EXPECT_EQ(focusedLine(), 0);
    EXPECT_EQ(shownLine(0), logLine(0));
}

TEST_F(LogWindowTest, TheTextIsInAFixedPitchFont)
{
    log.open();
    const HDC dc = GetDC(list());
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(listMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(list(), dc);
    // The flag's name says the opposite of what it means: set for a variable pitch.
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

struct ExpectedPlace {
    int id;
    ExpectedEdges at96;
    ExpectedEdges at144;
};

const ExpectedPlace expectedPlaces[] = {
    {logids::Label, {8, 8, -8, 24}, {12, 12, -12, 36}},
    {logids::Text, {8, 28, -8, -42}, {12, 42, -12, -63}},
    {logids::Copy, {8, -34, 96, -8}, {12, -51, 144, -12}},
    {logids::SaveAs, {104, -34, 192, -8}, {156, -51, 288, -12}},
    {logids::Clear, {200, -34, 288, -8}, {300, -51, 432, -12}},
    {logids::Close, {-96, -34, -8, -8}, {-144, -51, -12, -12}},
};

TEST_F(LogWindowTest, LaysOutAt96DpiAndAgainWhenTheDpiChangesTo144)
{
    log.open();
    const RECT at96 = client();
    EXPECT_EQ(at96.right, logClientWidth);
    EXPECT_EQ(at96.bottom, logClientHeight);
    for (const ExpectedPlace& place : expectedPlaces)
        EXPECT_EQ(placeOf(place.id), resolved(place.at96, at96)) << "control " << place.id << " at 96 dpi";
    EXPECT_EQ(fontHeight(control(logids::Copy)), dpi::messageFont(96).lfHeight);
    EXPECT_EQ(fontHeight(control(logids::Text)), dpi::messageFont(96).lfHeight);

    moveTo144Dpi(window.handle());
    const RECT at144 = client();
    EXPECT_GT(at144.right, at96.right);
    for (const ExpectedPlace& place : expectedPlaces)
        EXPECT_EQ(placeOf(place.id), resolved(place.at144, at144)) << "control " << place.id << " at 144 dpi";
    EXPECT_EQ(fontHeight(control(logids::Copy)), dpi::messageFont(144).lfHeight);
    EXPECT_EQ(fontHeight(control(logids::Text)), dpi::messageFont(144).lfHeight);
}

TEST_F(LogWindowTest, ResizedTheTextFollowsAndTheButtonsKeepTheirCorners)
{
    log.open();
    SetWindowPos(window.handle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    const RECT resized = client();
    for (const ExpectedPlace& place : expectedPlaces)
        EXPECT_EQ(placeOf(place.id), resolved(place.at96, resized)) << "control " << place.id;
    SetWindowPos(window.handle(), nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GE(client().right, logMinClientWidth);
    EXPECT_GE(client().bottom, logMinClientHeight);
}

// The failure box through the real message box: its text, and the error icon on it alone.
using FailureBoxTest = LogWindowRig<MsgBoxWin32>;

struct SeenBox {
    std::string text;
    bool errorIcon = false;
    bool found = false;
};

BOOL CALLBACK findIcon(HWND child, LPARAM param)
{
    if (className(child) != "Static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
    const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    *reinterpret_cast<bool*>(param) = icon && icon == LoadIconW(nullptr, MAKEINTRESOURCEW(32513));  // IDI_HAND
    return FALSE;
}

// Reads the box that `show` puts up on this thread and closes it.
SeenBox seenBox(const std::function<void()>& show)
{
    SeenBox seen;
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        const HWND box = waitForDialog(thread, "Dovra");
        if (!box) return;
        seen.found = true;
        seen.text = windowText(GetDlgItem(box, 0xFFFF));
        EnumChildWindows(box, findIcon, reinterpret_cast<LPARAM>(&seen.errorIcon));
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    show();
    user.join();
    return seen;
}

TEST_F(FailureBoxTest, HoldsTheLastLinesPilotXferPrintedWithTheErrorIcon)
{
    const EndedTransfer failed = ended("Backup", 3, numbered(14) + "\nERROR: no connection");
    const SeenBox seen = seenBox([&] { log.transferEnded(failed); });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, failureReport(failed));
    EXPECT_NE(seen.text.find("database 6\r\n"), std::string::npos);
    EXPECT_EQ(seen.text.find("database 5\r\n"), std::string::npos);
    EXPECT_TRUE(seen.errorIcon);
}

TEST_F(FailureBoxTest, EveryOtherMessageHasNoIcon)
{
    const SeenBox seen = seenBox([&] { msgBox.show("The file has been saved!"); });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "The file has been saved!");
    EXPECT_FALSE(seen.errorIcon);
}

}  // namespace
