// The window's captions, in the font the window gives its controls: none is cut off by its
// rectangle, and the font is the platform's message font, never larger.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main_window.h"
#include "main_window_win32.h"

namespace {

// What a check box or option button draws beside its caption (box and gap), and a frame's indent
// before its caption, in pixels at 96 DPI.
int decorationWidth(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton: return 16;
    case ControlKind::Frame: return 8;
    default: return 0;
    }
}

LOGFONTW fontOf(HWND control)
{
    LOGFONTW description{};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    EXPECT_NE(font, nullptr);
    GetObjectW(font, sizeof description, &description);
    return description;
}

int captionWidth(HWND control)
{
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    char caption[256] = {};
    const int length = GetWindowTextA(control, caption, sizeof caption);
    SIZE extent{};
    GetTextExtentPoint32A(dc, caption, length, &extent);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return extent.cx;
}

TEST(Captions, FitTheirRectanglesInTheMessageFont)
{
    MainWindowWin32 window(GetModuleHandleA(nullptr));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));

    for (const ControlEntry& item : controlLayout()) {
        if (item.kind == ControlKind::TextBox) continue;
        const HWND control = GetDlgItem(window.handle(), item.id);
        ASSERT_NE(control, nullptr) << item.caption;

        const LOGFONTW font = fontOf(control);
        EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName)) << item.caption;
        EXPECT_LE(std::abs(font.lfHeight), std::abs(metrics.lfMessageFont.lfHeight)) << item.caption;

        RECT rect{};
        GetWindowRect(control, &rect);
        const int room = (rect.right - rect.left) - decorationWidth(item.kind);
        EXPECT_LE(captionWidth(control), room) << "[" << item.caption << "] is cut off";
    }
}

}  // namespace
