// Where a window made in the test's own process puts its controls, and the DPI change that moves
// them, for the tests of its layout.
#pragma once

#include <windows.h>

#include <ostream>

struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

// A control's edges as a test writes them out: a negative one counts from the client area's right or
// bottom edge.
struct ExpectedEdges {
    int left, top, right, bottom;
};

// Where those edges are in the client area.
inline Rect resolved(const ExpectedEdges& edges, const RECT& client)
{
    const auto at = [](int value, int size) { return value < 0 ? size + value : value; };
    const int left = at(edges.left, client.right);
    const int top = at(edges.top, client.bottom);
    return {left, top, at(edges.right, client.right) - left, at(edges.bottom, client.bottom) - top};
}

// The control's place in its parent's client area.
inline Rect placeIn(HWND parent, HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline LONG fontHeight(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

// As the system tells a window moved to a screen of 144 DPI, with the rectangle it suggests: the
// window one and a half times its size.
inline void moveTo144Dpi(HWND window)
{
    RECT outer{};
    GetWindowRect(window, &outer);
    RECT suggested{outer.left, outer.top, outer.left + (outer.right - outer.left) * 3 / 2,
                   outer.top + (outer.bottom - outer.top) * 3 / 2};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
}
