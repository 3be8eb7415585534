// The window is a plain one that the message loop gives the dialog manager's keys, as the main
// window is; its controls and columns come from the tables in folder_window.cpp.
#include "backup_folder_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <set>

#include "code_page.h"
#include "common_controls.h"
#include "dpi.h"
#include "list_view.h"
#include "messages.h"
#include "win32_failure.h"

namespace {

// Posted by the reading whenever files wait to be taken.
constexpr UINT filesReadMessage = WM_APP + 1;

// By FolderControlKind. The rows can be chosen several at a time, as files are in Explorer; the
// list's window text, which it does not show, is its accessible name.
constexpr ControlClass controlClasses[] = {textLineClass, virtualListClass(0), pushButtonClass};

bool sameRows(const std::vector<FolderRow>& a, const std::vector<FolderRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FolderRow& x, const FolderRow& y) {
        return x.file == y.file && x.listedName == y.listedName && x.onOrganizer == y.onOrganizer;
    });
}

}  // namespace

void BackupFolderWin32::open(const std::string& folder, const std::optional<DatabaseListing>& listing)
{
    if (!handle()) make();
    read(folder, listing);
    if (IsIconic(handle())) ShowWindow(handle(), SW_RESTORE);
    ShowWindow(handle(), SW_SHOW);
    SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle());
    focusOnActivation(list());
    SetFocus(list());
}

void BackupFolderWin32::make()
{
    makeWindow(folderids::windowClass, text::caption::folderWindowTitle, owner_);
    font_ = createFont(dpi::messageFont(dpi_));
    if (!initCommonControls(ICC_LISTVIEW_CLASSES)) throw win32Failure(GetLastError());
    createControls();
    sizeClientArea(folderClientWidth, folderClientHeight);
}

void BackupFolderWin32::createControls()
{
    for (const FolderControlEntry& item : folderWindowLayout()) {
        const HWND control = makeControl(controlClasses[static_cast<std::size_t>(item.kind)], item.caption, item.id);
        if (item.kind == FolderControlKind::List) addColumns(control);
    }
}

void BackupFolderWin32::addColumns(HWND list)
{
    // Not drawn off screen first, as the log's lines are: Wine then takes some 45 ms instead of 25 to
    // draw the eleven columns, which a sort waits for, and the rows are drawn again only when a sort
    // or the rows read change what is in view.
    const DWORD extended = LVS_EX_FULLROWSELECT;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    int index = 0;
    for (const FolderColumnEntry& entry : folderColumns()) {
        std::wstring caption = widen(entry.caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = entry.numbers ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = scaledPixels(entry.width, dpi_);
        column.pszText = caption.data();
        // The list can fail to make a column only for want of memory, and says no more.
        if (SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column)) != index)
            throw win32Failure(ERROR_NOT_ENOUGH_MEMORY);
        ++index;
    }
}

HWND BackupFolderWin32::list() const
{
    return GetDlgItem(handle(), folderids::Files);
}

// Every control in its place and font for the client area's size and the DPI.
void BackupFolderWin32::layOut()
{
    RECT client{};
    GetClientRect(handle(), &client);
    for (const FolderControlEntry& item : folderWindowLayout()) {
        const HWND control = GetDlgItem(handle(), item.id);
        if (!control) continue;
        placeControl(control, font_.get(), edgeBox(item.edges, client.right, client.bottom, dpi_));
    }
}

// A reading under way is stopped before the next starts, so that no file of the old one arrives.
void BackupFolderWin32::read(const std::string& folder, const std::optional<DatabaseListing>& listing)
{
    reading_.reset();
    folder_ = folder;
    rows_ = std::make_unique<BackupFolder>(folder, listing);
    showRows({});
    showLines();
    reading_ = std::make_unique<FolderReadingWin32>(folder, handle(), filesReadMessage);
}

void BackupFolderWin32::takeRead()
{
    if (!reading_) return;
    FolderBatch batch = reading_->take();
    if (batch.total) rows_->expect(*batch.total);
    const std::vector<FolderRow> selected = selectedRows();
    const std::vector<FolderRow> shown = shownRows();
    rows_->add(std::move(batch.files));
    if (batch.finished) {
        rows_->finish();
        reading_.reset();
    }
    if (selected.empty() && sameRows(shown, shownRows()))
        SendMessageW(list(), LVM_SETITEMCOUNT, rows_->rows().size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    else
        showRows(selected);
    showLines();
}

// The rows in view, a page from the list's top; the list is drawn again only when they change, as
// it takes Wine some 40 ms to draw its eleven columns.
std::vector<FolderRow> BackupFolderWin32::shownRows() const
{
    const auto top = static_cast<std::size_t>(SendMessageW(list(), LVM_GETTOPINDEX, 0, 0));
    const auto page = static_cast<std::size_t>(SendMessageW(list(), LVM_GETCOUNTPERPAGE, 0, 0)) + 1;
    const std::vector<FolderRow>& rows = rows_->rows();
    const std::size_t from = std::min(top, rows.size());
    return {rows.begin() + static_cast<std::ptrdiff_t>(from),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(from + page, rows.size()))};
}

void BackupFolderWin32::showRows(const std::vector<FolderRow>& selectedBefore)
{
    const HWND rows = list();
    const HeldDrawing held(rows);
    SendMessageW(rows, LVM_SETITEMCOUNT, rows_->rows().size(), LVSICF_NOSCROLL);
    if (selectedBefore.empty()) return;
    setItemState(rows, static_cast<std::size_t>(-1), LVIS_SELECTED, 0);
    std::set<std::size_t> files;
    std::set<std::string> names;
    for (const FolderRow& row : selectedBefore) {
        if (row.file)
            files.insert(*row.file);
        else
            names.insert(row.listedName);
    }
    const std::vector<FolderRow>& now = rows_->rows();
    for (std::size_t at = 0; at < now.size(); ++at)
        if (now[at].file ? files.count(*now[at].file) > 0 : names.count(now[at].listedName) > 0)
            setItemState(rows, at, LVIS_SELECTED, LVIS_SELECTED);
}

std::vector<FolderRow> BackupFolderWin32::selectedRows() const
{
    std::vector<FolderRow> selected;
    for (const std::size_t at : selectedItems(list()))
        if (at < rows_->rows().size()) selected.push_back(rows_->rows()[at]);
    return selected;
}

void BackupFolderWin32::showLines()
{
    SetDlgItemTextW(handle(), folderids::Summary, widen(rows_->summary()).c_str());
    SetDlgItemTextW(handle(), folderids::Listing, widen(rows_->listingLine()).c_str());
}

// Only the list's own notifications are read: another program could post a WM_NOTIFY with any
// pointer, and nothing real posts one.
LRESULT BackupFolderWin32::onNotify(const NMHDR& header, LPARAM lParam)
{
    if (header.hwndFrom != list() || header.idFrom != folderids::Files) return 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
        const auto row = static_cast<std::size_t>(item.iItem);
        if ((item.mask & LVIF_TEXT) && item.cchTextMax > 0 && row < rows_->rows().size() && item.iSubItem >= 0 &&
            static_cast<std::size_t>(item.iSubItem) < folderColumnCount)
            lstrcpynW(item.pszText,
                      widen(rows_->cellText(rows_->rows()[row], static_cast<FolderColumn>(item.iSubItem))).c_str(),
                      item.cchTextMax);
        return 0;
    }
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        if (column < 0 || static_cast<std::size_t>(column) >= folderColumnCount) return 0;
        const std::vector<FolderRow> selected = selectedRows();
        rows_->sortBy(static_cast<FolderColumn>(column));
        showRows(selected);
        InvalidateRect(list(), nullptr, FALSE);
        return 0;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == 'A' && GetKeyState(VK_CONTROL) < 0)
            setItemState(list(), static_cast<std::size_t>(-1), LVIS_SELECTED, LVIS_SELECTED);
        return 0;
    case NM_CUSTOMDRAW: return onCustomDraw(lParam);
    default: return 0;
    }
}

// A file that is no database is greyed.
LRESULT BackupFolderWin32::onCustomDraw(LPARAM lParam) const
{
    NMLVCUSTOMDRAW& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    if (row >= rows_->rows().size() || !rows_->greyed(rows_->rows()[row])) return CDRF_DODEFAULT;
    draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    return CDRF_NEWFONT;
}

void BackupFolderWin32::onClick(int id)
{
    FolderCommands& buttons = *this;
    for (const FolderControlEntry& control : folderWindowLayout())
        if (control.id == id && control.click) commands_.runAlone([&] { (buttons.*control.click)(); });
}

void BackupFolderWin32::installSelected()
{
    ::installSelected(form_, rows_->selectedPaths(selectedItems(list())));
}

void BackupFolderWin32::fetchSelected()
{
    ::fetchSelected(form_, rows_->selectedNames(selectedItems(list())));
}

void BackupFolderWin32::refresh()
{
    read(folder_, listed_.newest());
}

// Hidden, so that it opens again where it was; the main window gets the focus back.
void BackupFolderWin32::close()
{
    reading_.reset();
    ShowWindow(handle(), SW_HIDE);
    if (owner_) SetForegroundWindow(owner_);
}

// The columns keep the widths the user gave them, scaled.
void BackupFolderWin32::onDpiChanged(UINT dpi, const RECT& suggested)
{
    for (int column = 0; column < static_cast<int>(folderColumnCount); ++column) {
        const auto width = static_cast<int>(SendMessageW(list(), LVM_GETCOLUMNWIDTH, column, 0));
        SendMessageW(list(), LVM_SETCOLUMNWIDTH, column, MulDiv(width, static_cast<int>(dpi), static_cast<int>(dpi_)));
    }
    dpi_ = dpi;
    font_ = createFont(dpi::messageFont(dpi_));
    moveToSuggested(suggested);
    layOut();
}

LRESULT BackupFolderWin32::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != filesReadMessage) return ResizableWindow::handleMessage(message, wParam, lParam);
    takeRead();
    return 0;
}
