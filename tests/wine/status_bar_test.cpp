// The main window's status bar in the test's own process: its text drawn whole after the window
// was maximized and restored, cut with an ellipsis where the window is too narrow for it, and a
// click on it opening the Transfer Log.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "log_window.h"
#include "main_window_ids.h"
#include "main_window_win32.h"
#include "own_thread_window.h"
#include "process_windows.h"
#include "status_bar_win32.h"

namespace {

// Every paint the system owes the window and its controls, done now.
void paintPending(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The dark pixels of the bar's first part as it stands drawn: its text, since its background and
// edges are light or mid grey.
int inkOf(HWND bar)
{
    RECT part{};
    SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC screen = GetDC(bar);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP picture = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, part.left, part.top, SRCCOPY);
    GdiFlush();
    int ink = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t p = pixels[i];
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 80) ++ink;
    }
    SelectObject(memory, previous);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(bar, screen);
    return ink;
}

class StatusBarInWindow : public testing::Test {
protected:
    HWND bar() const { return GetDlgItem(window_.handle(), ids::StatusBar); }

    void showAs(int command)
    {
        ShowWindow(window_.handle(), command);
        pumpUntil([] { return true; });
        paintPending(window_.handle());
    }

    MainWindowWin32 window_{GetModuleHandleW(nullptr)};
};

TEST_F(StatusBarInWindow, IsDrawnWholeAfterAMaximizeAndARestore)
{
    showAs(SW_SHOWNORMAL);
    const int before = inkOf(bar());
    ASSERT_GT(before, 0) << "the status bar shows no text at the start";
    showAs(SW_MAXIMIZE);
    EXPECT_EQ(inkOf(bar()), before) << "maximized";
    showAs(SW_RESTORE);
    EXPECT_EQ(inkOf(bar()), before) << "restored";
}

TEST_F(StatusBarInWindow, AClickOnItOpensTheTransferLogOwnedByTheWindow)
{
    showAs(SW_SHOWNORMAL);
    PostMessageW(bar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    PostMessageW(bar(), WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    HWND log = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
        log = FindWindowW(utf16(logids::windowClass).c_str(), nullptr);
        return log && IsWindowVisible(log);
    })) << "no Transfer Log shown";
    EXPECT_EQ(GetWindow(log, GW_OWNER), window_.handle());
}

// The bar alone, in a window of the test's own of the width the case gives.
struct Fit {
    const char* what;
    const char* text;
    int windowWidth;
    bool cut;
};

void PrintTo(const Fit& c, std::ostream* out) { *out << c.what; }

class BarText : public testing::TestWithParam<Fit> {
protected:
    BarText()
        : window_(CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, GetParam().windowWidth,
                                  200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
        bar_.create(window_, GetModuleHandleW(nullptr), 7, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    ~BarText() override { DestroyWindow(window_); }

    HWND control() const { return GetDlgItem(window_, 7); }

    // What the part draws.
    std::wstring drawn() const
    {
        std::wstring text(static_cast<std::size_t>(LOWORD(SendMessageW(control(), SB_GETTEXTLENGTHW, 0, 0))), L'\0');
        SendMessageW(control(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }

    int drawnWidth() const
    {
        const HDC dc = GetDC(control());
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control(), WM_GETFONT, 0, 0)));
        const std::wstring text = drawn();
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, previous);
        ReleaseDC(control(), dc);
        return extent.cx;
    }

    int partWidth() const
    {
        RECT part{};
        SendMessageW(control(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
        return part.right - part.left;
    }

    HWND window_;
    StatusBarWin32 bar_;
};

TEST_P(BarText, IsCutWithAnEllipsisOnlyWhereItDoesNotFitAndReadsWholeAsTheWindowsText)
{
    ASSERT_NE(window_, nullptr);
    const std::wstring whole = utf16(GetParam().text);
    bar_.show(GetParam().text);
    EXPECT_EQ(windowText(control()), GetParam().text) << "the text a screen reader reads";
    const std::wstring shown = drawn();
    if (!GetParam().cut) {
        EXPECT_EQ(shown, whole);
        return;
    }
    ASSERT_TRUE(shown.ends_with(L"\u2026")) << utf8(shown);
    const std::wstring kept = shown.substr(0, shown.size() - 1);
    // Short of the part by no more than its edges, the size grip and a letter or two, unless what
    // was cut off starts with blanks, which go with it.
    if (whole[kept.size()] != L' ') {
        EXPECT_GT(drawnWidth(), partWidth() - 60) << "cut too early: " << utf8(shown);
    }
    EXPECT_EQ(whole.compare(0, kept.size(), kept), 0) << utf8(shown);
    EXPECT_NE(kept.back(), L' ') << "the ellipsis stands after a blank";
    EXPECT_FALSE(IS_HIGH_SURROGATE(kept.back())) << "half a letter before the ellipsis";
    EXPECT_LT(drawnWidth(), partWidth()) << utf8(shown);

    SetWindowPos(window_, nullptr, 0, 0, 4000, 200, SWP_NOMOVE | SWP_NOZORDER);
    bar_.follow();
    EXPECT_EQ(drawn(), whole) << "widened";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BarText,
    testing::Values(Fit{"short", "Ready.", 400, false},
                    Fit{"an end with pilot-xfer's line",
                        "Backup on COM3 finished with errors at 21:07 after 0:03: [-][fail][psys] Failed, unable to "
                        "retrieve 'MemoDB' from the ...",
                        400, true},
                    Fit{"cut at a blank",
                        "Backup on COM3 running, 0:05;                                      "
                        "                                       Purge on COM7 running, 0:01",
                        300, true},
                    Fit{"letters beyond the basic plane",
                        "Fetch on COM3 finished at 21:07 after 0:01: \xf0\x9d\x90\x80\xf0\x9d\x90\x81\xf0\x9d\x90\x82"
                        "\xf0\x9d\x90\x83\xf0\x9d\x90\x84\xf0\x9d\x90\x85\xf0\x9d\x90\x86\xf0\x9d\x90\x87"
                        "\xf0\x9d\x90\x88\xf0\x9d\x90\x89\xf0\x9d\x90\x8a\xf0\x9d\x90\x8b\xf0\x9d\x90\x8c",
                        260, true}));

}  // namespace
