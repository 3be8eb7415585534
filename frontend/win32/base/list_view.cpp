#include "list_view.h"

#include <commctrl.h>

HeldDrawing::HeldDrawing(HWND list) : list_(list), held_(IsWindowVisible(list) != FALSE)
{
    if (held_) DefWindowProcW(list_, WM_SETREDRAW, FALSE, 0);
}

HeldDrawing::~HeldDrawing()
{
    if (!held_) return;
    DefWindowProcW(list_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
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
