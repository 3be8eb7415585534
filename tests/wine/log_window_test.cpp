// The Transfer Log window made in the test's own process: what it shows and where, its buttons,
// its keyboard, its accessible names, its scaling, and the failure box of a transfer.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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

namespace fs = std::filesystem;

namespace {

class CountingWindow : public WindowLifetime {
public:
    void close() override { ++closed; }
    int closed = 0;
};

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

struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

template <typename Box>
class LogWindowRig : public testing::Test {
protected:
    void SetUp() override
    {
        owner = CreateWindowExW(0, L"STATIC", L"Dovra", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        window.owner(owner);
    }
    void TearDown() override { DestroyWindow(owner); }

    HWND control(int id) const { return GetDlgItem(window.handle(), id); }
    std::string shownText() const { return windowText(control(logids::Text)); }

    Rect placeOf(int id) const
    {
        RECT r{};
        GetWindowRect(control(id), &r);
        MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    RECT client() const
    {
        RECT r{};
        GetClientRect(window.handle(), &r);
        return r;
    }

    Box msgBox;
    CountingWindow lifetime;
    CommandRunner commands{msgBox, lifetime};
    MemoryLogFile file;
    LogWindowWin32 window{commands, log};
    TransferLog log{msgBox, window, file};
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
    const HWND text = control(logids::Text);
    EXPECT_EQ(GetWindowLongW(text, GWL_STYLE) & (ES_MULTILINE | ES_READONLY), ES_MULTILINE | ES_READONLY);
    EXPECT_EQ(utf16(shownText()), utf16(log.text()));
    const LRESULT lines = SendMessageW(text, EM_GETLINECOUNT, 0, 0);
    const LRESULT first = SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 250) << "of " << lines << " lines";
    EXPECT_EQ(GetFocus(), text);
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
    const std::string before = log.text();
    log.transferEnded(ended("List", 0, numbered(40) + "\nList complete. 40 files found."));
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    const HWND text = control(logids::Text);
    DWORD start = 0;
    SendMessageW(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, utf16(before).size());
    const LRESULT headerLine = SendMessageW(text, EM_LINEFROMCHAR, start, 0);
    EXPECT_EQ(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0), headerLine);
}

TEST_F(LogWindowTest, AnEntryWhileItIsOpenShowsAtTheEndAndWhileItIsClosedWaits)
{
    log.open();
    log.transferEnded(ended("Backup", 0, "first"));
    EXPECT_EQ(utf16(shownText()), utf16(log.text()));
    SendMessageW(control(logids::Close), BM_CLICK, 0, 0);
    log.transferEnded(ended("Backup", 0, "second"));
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    log.open();
    EXPECT_EQ(utf16(shownText()), utf16(log.text()));
}

TEST_F(LogWindowTest, AnOpenWindowFollowsTheLogPastItsBound)
{
    log.open();
    for (int i = 0; i < 5; ++i) log.transferEnded(ended("Backup", 0, "Пётр " + numbered(22000)));
    ASSERT_LT(log.text().size(), 5 * entryText(ended("Backup", 0, "Пётр " + numbered(22000))).size());
    EXPECT_TRUE(utf16(shownText()) == utf16(log.text())) << "the window's text differs from the log";
}

TEST_F(LogWindowTest, CopyPutsTheWholeLogOnTheClipboardAsUnicodeText)
{
    log.transferEnded(ended("Backup", 0, "Пётр データ"));
    log.transferEnded(ended("Restore", 3, "ERROR: x"));
    log.open();
    SendMessageW(control(logids::Copy), BM_CLICK, 0, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::wstring copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"<nothing>";
    if (data) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(copied, utf16(log.text()));
}

TEST_F(LogWindowTest, ClearEmptiesTheLogAndItsText)
{
    log.transferEnded(ended("Backup", 0, "done"));
    log.open();
    SendMessageW(control(logids::Clear), BM_CLICK, 0, 0);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(file.entries.size(), 1u);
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
    EXPECT_EQ(fileBytes(folder.path() / "session.txt"), log.text());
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

// Escape in the text posts a close to its parent; on a button the dialog manager sends IDCANCEL.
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

TEST_F(LogWindowTest, TheTextIsInAFixedPitchFont)
{
    log.open();
    const HDC dc = GetDC(control(logids::Text));
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control(logids::Text), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control(logids::Text), dc);
    // The flag's name says the opposite of what it means: set for a variable pitch.
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

struct Edges {
    int left, top, right, bottom;  // a negative one counts from the client area's right or bottom edge
};

struct ExpectedPlace {
    int id;
    Edges at96;
    Edges at144;
};

const ExpectedPlace expectedPlaces[] = {
    {logids::Label, {8, 8, -8, 24}, {12, 12, -12, 36}},
    {logids::Text, {8, 28, -8, -42}, {12, 42, -12, -63}},
    {logids::Copy, {8, -34, 96, -8}, {12, -51, 144, -12}},
    {logids::SaveAs, {104, -34, 192, -8}, {156, -51, 288, -12}},
    {logids::Clear, {200, -34, 288, -8}, {300, -51, 432, -12}},
    {logids::Close, {-96, -34, -8, -8}, {-144, -51, -12, -12}},
};

Rect resolved(const Edges& edges, const RECT& client)
{
    const auto at = [](int value, int size) { return value < 0 ? size + value : value; };
    const int left = at(edges.left, client.right);
    const int top = at(edges.top, client.bottom);
    return {left, top, at(edges.right, client.right) - left, at(edges.bottom, client.bottom) - top};
}

LONG fontHeight(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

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

    RECT outer{};
    GetWindowRect(window.handle(), &outer);
    RECT suggested{outer.left, outer.top, outer.left + (outer.right - outer.left) * 3 / 2,
                   outer.top + (outer.bottom - outer.top) * 3 / 2};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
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
