// The window made in the test's own process, told what the system tells it: a move to a screen of
// another DPI and back, and losing and regaining activation.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "main_window.h"
#include "main_window_ids.h"
#include "main_window_win32.h"

namespace {

struct Place {
    int left;
    int top;
    int width;
    int height;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}

// Where the layout puts the control at the DPI: its twips scaled, as a person would measure them.
Place laidOut(const ControlEntry& item, int dpi)
{
    const TwipsRect rect = windowRect(item);
    return {MulDiv(rect.left, dpi, 1440), MulDiv(rect.top, dpi, 1440), MulDiv(rect.width, dpi, 1440),
            MulDiv(rect.height, dpi, 1440)};
}

bool isComboBox(HWND control)
{
    wchar_t name[32] = L"";
    GetClassNameW(control, name, 32);
    return lstrcmpiW(name, L"ComboBox") == 0;
}

// A drop-down box's height is the system's, from its font: only its place and width are the layout's.
Place placeOf(HWND control, const Place& laidOut)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    const int height = isComboBox(control) ? laidOut.height : rect.bottom - rect.top;
    return {rect.left, rect.top, rect.right - rect.left, height};
}

HFONT fontOf(HWND control)
{
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

LOGFONTW describe(HFONT font)
{
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return description;
}

class WindowInProcess : public testing::Test {
protected:
    HWND control(int id) const { return GetDlgItem(window_.handle(), id); }

    // As the system tells a window that it is now on a screen of that DPI: with the window's
    // rectangle scaled from where it is.
    void moveToDpi(int from, int to)
    {
        RECT rect{};
        GetWindowRect(window_.handle(), &rect);
        RECT suggested{rect.left, rect.top, rect.left + MulDiv(rect.right - rect.left, to, from),
                       rect.top + MulDiv(rect.bottom - rect.top, to, from)};
        SendMessageW(window_.handle(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    }

    // The status bar's height, once it stands along the bottom edge below the layout in the font of
    // the controls.
    int statusBarHeightAt(int dpi, HFONT font)
    {
        RECT client{};
        GetClientRect(window_.handle(), &client);
        RECT bar{};
        GetWindowRect(control(ids::StatusBar), &bar);
        MapWindowPoints(nullptr, window_.handle(), reinterpret_cast<POINT*>(&bar), 2);
        EXPECT_EQ(bar.top, MulDiv(clientHeightTwips, dpi, 1440)) << "at " << dpi;
        EXPECT_EQ(bar.bottom, client.bottom) << "at " << dpi;
        EXPECT_EQ(bar.left, 0) << "at " << dpi;
        EXPECT_EQ(bar.right, client.right) << "at " << dpi;
        EXPECT_EQ(fontOf(control(ids::StatusBar)), font) << "at " << dpi;
        return bar.bottom - bar.top;
    }

    // Every control in its place for the DPI, all in one font; returns that font.
    HFONT expectLaidOutAt(int dpi)
    {
        RECT client{};
        GetClientRect(window_.handle(), &client);
        EXPECT_EQ(client.right, MulDiv(clientWidthTwips, dpi, 1440)) << "at " << dpi;
        const HFONT font = fontOf(control(ids::Backup));
        for (const ControlEntry& item : controlLayout()) {
            const HWND each = control(item.id);
            const Place wanted = laidOut(item, dpi);
            EXPECT_EQ(placeOf(each, wanted), wanted) << "[" << item.caption << "] (" << item.id << ") at " << dpi;
            EXPECT_EQ(fontOf(each), font) << "[" << item.caption << "] at " << dpi;
        }
        return font;
    }

    MainWindowWin32 window_{GetModuleHandleW(nullptr)};
};

TEST_F(WindowInProcess, ANewDpiLaysEveryControlOutAgainInAFontForItAndBackAgain)
{
    const HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(systemDpi, 96) << "the test's prefix is meant to be at 96 DPI";
    const HFONT first = expectLaidOutAt(96);
    const LOGFONTW at96 = describe(first);
    const int barAt96 = statusBarHeightAt(96, first);

    moveToDpi(96, 144);
    const HFONT larger = expectLaidOutAt(144);
    const LOGFONTW at144 = describe(larger);
    EXPECT_GT(statusBarHeightAt(144, larger), barAt96) << "the status bar keeps its height";
    EXPECT_EQ(std::wstring(at144.lfFaceName), std::wstring(at96.lfFaceName));
    // Half as large again, give or take the pixel that fitting the captions may take off.
    const int wanted = std::abs(at96.lfHeight) * 3 / 2;
    EXPECT_GE(std::abs(at144.lfHeight), wanted - 1) << "at 96: " << at96.lfHeight;
    EXPECT_LE(std::abs(at144.lfHeight), wanted + 1) << "at 96: " << at96.lfHeight;

    moveToDpi(144, 96);
    const HFONT smaller = expectLaidOutAt(96);
    const LOGFONTW again = describe(smaller);
    EXPECT_EQ(statusBarHeightAt(96, smaller), barAt96);
    EXPECT_EQ(again.lfHeight, at96.lfHeight);
    EXPECT_EQ(std::wstring(again.lfFaceName), std::wstring(at96.lfFaceName));
}

// Another window of the process takes the activation, then gives it back.
class OtherWindow {
public:
    OtherWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"other window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
    }
    ~OtherWindow() { DestroyWindow(window_); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    HWND handle() const { return window_; }

private:
    HWND window_;
};

class FocusOnReactivation : public WindowInProcess, public testing::WithParamInterface<int> {};

TEST_P(FocusOnReactivation, GoesBackToTheControlThatHadIt)
{
    window_.show(SW_SHOWNORMAL);
    ASSERT_EQ(GetActiveWindow(), window_.handle());
    const HWND chosen = control(GetParam());
    SetFocus(chosen);
    ASSERT_EQ(GetFocus(), chosen);

    const OtherWindow other;
    ASSERT_NE(other.handle(), nullptr);
    SetActiveWindow(other.handle());
    ASSERT_EQ(GetActiveWindow(), other.handle());
    EXPECT_NE(GetFocus(), chosen);

    SetActiveWindow(window_.handle());
    ASSERT_EQ(GetActiveWindow(), window_.handle());
    EXPECT_EQ(GetFocus(), chosen) << "the focus is on "
                                  << (GetFocus() == window_.handle()
                                          ? std::string("the window itself")
                                          : "control " + std::to_string(GetDlgCtrlID(GetFocus())));
}

INSTANTIATE_TEST_SUITE_P(Controls, FocusOnReactivation, testing::Values(ids::FNAME, ids::SPEED + 4, ids::Purge),
                         [](const testing::TestParamInfo<int>& info) { return "case" + std::to_string(info.index); });

}  // namespace
