// The window made in the test's own process, to see its captions as its controls draw them (none
// cut off on either side, none touching its frame, in the platform's message font resolved to that
// face and never larger) and its menus as the menu bar holds them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "main_window.h"
#include "main_window_win32.h"
#include "process_windows.h"

namespace {

HFONT fontOf(HWND control)
{
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

std::wstring captionOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The control drawn by itself into a bitmap of its client size, one pixel per element.
std::vector<DWORD> drawn(HWND control)
{
    RECT client{};
    GetClientRect(control, &client);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(first, first + client.right * client.bottom);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// The columns, from the control's left edge, where the control draws its caption: those that
// change when the caption is taken away. For a frame that is the caption and the gap it leaves in
// the frame's top line.
struct Columns {
    int first;
    int last;
    int width() const { return last - first + 1; }
};

std::ostream& operator<<(std::ostream& out, const Columns& c)
{
    return out << "columns " << c.first << " to " << c.last;
}

std::optional<Columns> captionColumns(HWND control)
{
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring caption = captionOf(control);
    const std::vector<DWORD> with = drawn(control);
    SetWindowTextW(control, L"");
    const std::vector<DWORD> without = drawn(control);
    SetWindowTextW(control, caption.c_str());

    std::optional<Columns> columns;
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (with[i] == without[i]) continue;
        const int x = static_cast<int>(i % static_cast<std::size_t>(client.right));
        if (!columns) columns = Columns{x, x};
        columns->first = std::min(columns->first, x);
        columns->last = std::max(columns->last, x);
    }
    return columns;
}

// The same control with all the room it could want: what it draws there is the whole caption.
class RoomyTwin {
public:
    explicit RoomyTwin(HWND control)
    {
        RECT rect{};
        GetClientRect(control, &rect);
        wchar_t className[32] = {};
        GetClassNameW(control, className, 32);
        twin_ = CreateWindowExW(static_cast<DWORD>(GetWindowLongPtrW(control, GWL_EXSTYLE)), className,
                                captionOf(control).c_str(),
                                static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)) & ~WS_VISIBLE, 0, 0,
                                rect.right + 400, rect.bottom, GetParent(control), nullptr, nullptr, nullptr);
        SendMessageW(twin_, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(control)), FALSE);
    }
    ~RoomyTwin() { DestroyWindow(twin_); }
    RoomyTwin(const RoomyTwin&) = delete;
    RoomyTwin& operator=(const RoomyTwin&) = delete;

    HWND handle() const { return twin_; }

private:
    HWND twin_;
};

// The family of the font file that text in the font really comes out in. GetTextFace would echo
// a substitute name such as "MS Shell Dlg" whatever it maps to.
std::wstring resolvedFamily(HFONT font)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    std::wstring family;
    if (const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr)) {
        std::vector<char> buffer(size);
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        if (GetOutlineTextMetricsW(dc, size, metrics))
            family = reinterpret_cast<const wchar_t*>(buffer.data() + reinterpret_cast<std::size_t>(metrics->otmpFamilyName));
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return family;
}

class WindowInProcess : public testing::Test {
protected:
    void SetUp() override
    {
        metrics_.cbSize = sizeof metrics_;
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics_, &metrics_, 0));
    }

    // Every control that shows a caption.
    template <typename Check>
    void forEachCaption(Check check)
    {
        for (const ControlEntry& item : controlLayout()) {
            if (!showsCaption(item.kind)) continue;
            const HWND control = GetDlgItem(window_.handle(), item.id);
            ASSERT_NE(control, nullptr) << item.caption;
            check(item, control);
        }
    }

    MainWindowWin32 window_{GetModuleHandleW(nullptr)};
    NONCLIENTMETRICSW metrics_{};
};

TEST_F(WindowInProcess, CaptionsAreInTheMessageFontResolvedToItsOwnFace)
{
    const std::wstring messageFace = metrics_.lfMessageFont.lfFaceName;
    const HFONT messageFont = CreateFontIndirectW(&metrics_.lfMessageFont);
    EXPECT_EQ(resolvedFamily(messageFont), messageFace)
        << "the message font falls back to another face: are Wine's fonts in the prefix?";
    DeleteObject(messageFont);
    forEachCaption([&](const ControlEntry& item, HWND control) {
        LOGFONTW font{};
        GetObjectW(fontOf(control), sizeof font, &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), messageFace) << item.caption;
        EXPECT_EQ(resolvedFamily(fontOf(control)), messageFace) << item.caption;
        EXPECT_LE(std::abs(font.lfHeight), std::abs(metrics_.lfMessageFont.lfHeight)) << item.caption;
    });
}

TEST_F(WindowInProcess, CaptionsAreDrawnWholeAndClearOfTheirControlsEdges)
{
    forEachCaption([&](const ControlEntry& item, HWND control) {
        RECT client{};
        GetClientRect(control, &client);
        const std::optional<Columns> columns = captionColumns(control);
        ASSERT_TRUE(columns) << "[" << item.caption << "] is not drawn";
        const RoomyTwin twin(control);
        const std::optional<Columns> whole = captionColumns(twin.handle());
        ASSERT_TRUE(whole) << item.caption;

        EXPECT_EQ(columns->width(), whole->width())
            << "[" << item.caption << "] is cut off: " << *columns << " of " << client.right << ", whole "
            << *whole;
        // A label's text may run from edge to edge of the label; every other caption keeps clear of
        // its control's edges, and a frame's keeps as much room on its right as on its left, so that
        // the frame's top line shows on both sides of it.
        const int leftRoom = columns->first;
        const int rightRoom = client.right - 1 - columns->last;
        const int wanted = item.kind == ControlKind::Label ? 0 : item.kind == ControlKind::Frame ? leftRoom : 1;
        EXPECT_GE(leftRoom, wanted == 0 ? 0 : 1) << "[" << item.caption << "] touches the left edge: " << *columns;
        EXPECT_GE(rightRoom, wanted) << "[" << item.caption << "] touches the right edge: " << *columns << " of "
                                     << client.right;
    });
}

std::string menuText(HMENU menu, UINT position)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return utf8(text);
}

TEST_F(WindowInProcess, MenusHoldTheirItemsInOrder)
{
    const HMENU bar = GetMenu(window_.handle());
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> seen;
    for (int head = 0; head < GetMenuItemCount(bar); ++head) {
        seen.push_back(menuText(bar, static_cast<UINT>(head)));
        const HMENU menu = GetSubMenu(bar, head);
        for (int item = 0; item < GetMenuItemCount(menu); ++item)
            seen.push_back("  " + menuText(menu, static_cast<UINT>(item)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"File", "  Open Profile", "  Save Profile", "  Save Profile As...",
                                              "  Clear Fields", "  Exit", "View", "  Transfer Log",
                                              "  Backup Folder", "Help", "  About"}));
}

}  // namespace
