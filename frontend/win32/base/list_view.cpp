#include "list_view.h"

#include <commctrl.h>

namespace {

SCROLLINFO scrollInfo(HWND window, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!GetScrollInfo(window, bar, &info)) return SCROLLINFO{};
    return info;
}

ScrollBars scrollBarsOf(HWND window)
{
    return {GetWindowLongW(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), scrollInfo(window, SB_VERT),
            scrollInfo(window, SB_HORZ)};
}

}  // namespace

bool ScrollBars::operator==(const ScrollBars& other) const
{
    const auto same = [](const SCROLLINFO& a, const SCROLLINFO& b) {
        return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
    };
    return shown == other.shown && same(vertical, other.vertical) && same(horizontal, other.horizontal);
}

HeldDrawing::HeldDrawing(HWND list) : list_(list), held_(IsWindowVisible(list) != FALSE), bars_(scrollBarsOf(list))
{
    if (held_) DefWindowProcW(list_, WM_SETREDRAW, FALSE, 0);
}

HeldDrawing::~HeldDrawing()
{
    if (!held_) return;
    DefWindowProcW(list_, WM_SETREDRAW, TRUE, 0);
    const UINT frame = scrollBarsOf(list_) == bars_ ? 0 : RDW_FRAME;
    RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | frame);
}

std::vector<std::size_t> selectedItems(HWND list)
{
    std::vector<std::size_t> selected;
    for (LRESULT item = -1;
         (item = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED)) >= 0;)
        selected.push_back(static_cast<std::size_t>(item));
    return selected;
}

void setItemState(HWND list, std::size_t item, UINT mask, UINT state)
{
    LVITEMW change{};
    change.stateMask = mask;
    change.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&change));
}
