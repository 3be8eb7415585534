// The Backup Folder window on Win32: what a backup folder holds, one row a file, set beside the
// newest List, and the buttons that put the chosen files or names in the main window's fields.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup_folder.h"
#include "dialog_window.h"
#include "folder_reading_win32.h"
#include "folder_window.h"
#include "form.h"
#include "main_window.h"
#include "window_base.h"

// One window for the session, made when the View command first opens it and hidden, not destroyed,
// when closed. The rows are shown by a list view in virtual mode that asks for each cell it draws.
// The folder is read on a thread of its own and the rows come as they are read, so that a large
// folder never holds the window; Refresh and Close stop a reading under way. It belongs to the main
// window, and its buttons run as commands of the main window's runner.
class BackupFolderWin32 : private ResizableWindow, public FolderView, private FolderCommands {
public:
    BackupFolderWin32(CommandRunner& commands, Form& form, const ListedDatabases& listed)
        : ResizableWindow(commands, folderMinClientWidth, folderMinClientHeight), commands_(commands), form_(form),
          listed_(listed)
    {
    }

    // The main window, once it exists.
    void owner(HWND window) { owner_ = window; }

    void open(const std::string& folder, const std::optional<DatabaseListing>& listing) override;

    // Null until first opened.
    using ResizableWindow::handle;

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void make();
    void createControls();
    void addColumns(HWND list);
    void layOut() override;
    HWND list() const;
    void read(const std::string& folder, const std::optional<DatabaseListing>& listing);
    void takeRead();
    // The list takes the rows' count again, its selection kept on the same files and names.
    void showRows(const std::vector<FolderRow>& selectedBefore);
    std::vector<FolderRow> selectedRows() const;
    std::vector<FolderRow> shownRows() const;
    void showLines();
    LRESULT onNotify(const NMHDR& header, LPARAM lParam) override;
    LRESULT onCustomDraw(LPARAM lParam) const;
    void onClick(int id) override;
    void onDpiChanged(UINT dpi, const RECT& suggested) override;
    void onClose() override { close(); }

    void installSelected() override;
    void fetchSelected() override;
    void refresh() override;
    void close() override;

    CommandRunner& commands_;
    Form& form_;
    const ListedDatabases& listed_;
    HWND owner_ = nullptr;
    Font font_;
    std::string folder_;
    std::unique_ptr<BackupFolder> rows_;
    // Destroyed before the rows, so that no reading outlives the window it posts to.
    std::unique_ptr<FolderReadingWin32> reading_;
};
