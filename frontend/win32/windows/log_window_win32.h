// The Transfer Log window on Win32: the session's log as a list of lines, and its four buttons.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "log_saving_win32.h"
#include "log_view.h"
#include "log_window.h"
#include "main_window.h"
#include "msg_box_win32.h"
#include "dialog_window.h"
#include "window_base.h"

// One window for the session, made when it is first opened and hidden, not destroyed, when closed.
// The lines are shown by a list view that holds none of them: it asks for the text of each line it
// draws, so that opening the window, an entry and a drop past the bound each cost the same at any
// size of the log (the system's text control took seconds for a megabyte).
// It belongs to the main window, so it stays in front of it and goes with it. Its buttons, and the
// list's Ctrl+C, run as commands of the main window's runner, so that a close of the main window
// waits for them.
class LogWindowWin32 : private ResizableWindow, public LogView, private LogCommands {
public:
    // Holds both; the log may be constructed after this window, before its first use.
    LogWindowWin32(CommandRunner& commands, TransferLog& log)
        : ResizableWindow(commands, logMinClientWidth, logMinClientHeight), commands_(commands), log_(log)
    {
    }

    // The main window, once it exists.
    void owner(HWND window) { owner_ = window; }

    void appended(const LogChange& change, std::optional<std::size_t> openAt) override;
    void cleared() override;
    void open(std::size_t from) override;

    // Null until first opened.
    using ResizableWindow::handle;

private:
    void make();
    // Opened, or brought to the front, with `from` at the top, and the change followed first when
    // one came.
    void open(std::size_t from, const LogChange* change);
    // The lines from `from` on in view, the window in front, the focus on the first of them.
    void showFrom(std::size_t from, const LogChange* change);
    void bringUp();
    void createControls();
    void makeFonts();
    void layOut() override;
    HWND lines() const;
    void showLineCount();
    void forgetDropped(std::size_t lines);
    const std::wstring& widestLine() const;
    void fitColumn();
    std::size_t follow(const LogChange& change);
    void scrollTo(std::size_t line);
    std::vector<std::size_t> selectedLines() const;
    void selectAll();
    void select(std::size_t line, bool selected);
    void focus(std::size_t line);
    void anchor(std::size_t line);
    void setLineState(std::size_t line, UINT mask, UINT state);
    LRESULT onNotify(const NMHDR& header, LPARAM lParam) override;
    void onKey(WORD key);
    void onClick(int id) override;
    void onDpiChanged(UINT dpi, const RECT& suggested) override;
    void onClose() override { hide(); }

    void copy() override;
    void copySelected();
    void saveAs() override;
    void clear() override;
    void close() override;
    void hide();

    CommandRunner& commands_;
    TransferLog& log_;
    HWND owner_ = nullptr;
    Font font_;
    Font textFont_;
    // The list shows the log as it is: from when it was opened until it is hidden, since a hidden
    // window is not kept up to date.
    bool current_ = false;
    // Each entry's longest line, oldest first: the list's one column is as wide as the longest of
    // them, so that the list scrolls sideways to every line's end, and narrows again once the entry
    // that had it has gone past the bound. Looked for among each entry's own lines only, never the
    // whole log again.
    struct EntryWidth {
        std::size_t lines;
        std::wstring widest;
    };
    std::deque<EntryWidth> widths_;
    MsgBoxWin32 msgBox_;
    LogSavingWin32 saving_;
};
