// What a window's list view in virtual mode needs around it: its drawing held while its count,
// scroll or columns change, and its items' selection and focus.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <vector>

#include "window_base.h"

// A list view in report mode and virtual mode, which asks for the text of each item it draws, with
// the styles given besides; its selection shows while another control has the focus.
constexpr ControlClass virtualListClass(DWORD style)
{
    return {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP | style, WS_EX_CLIENTEDGE};
}

// What a list's frame draws of its scroll bars: whether each shows, and where.
struct ScrollBars {
    LONG shown;
    SCROLLINFO vertical;
    SCROLLINFO horizontal;

    bool operator==(const ScrollBars& other) const;
};

// Each change to a list's count, scroll or column moves its scroll bars, which Wine draws there and
// then, a few milliseconds each; held, everything is drawn once, at the next paint. The list's own
// WM_SETREDRAW would not do: it keeps its scroll ranges as they were until drawing is on again, so
// that an item brought into view meanwhile is not. The window's own only leaves the drawing out. The
// frame, which holds the scroll bars, is drawn again only when they changed: Wine takes some 8 ms
// to draw it.
class HeldDrawing {
public:
    explicit HeldDrawing(HWND list);
    ~HeldDrawing();
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    HWND list_;
    bool held_;
    ScrollBars bars_;
};

// The indexes of the selected items, rising.
std::vector<std::size_t> selectedItems(HWND list);

// The state bits of the mask set to those of `state`; an index of -1 is every item.
void setItemState(HWND list, std::size_t item, UINT mask, UINT state);
