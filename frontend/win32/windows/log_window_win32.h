// The Transfer Log window on Win32: the session's log in a read-only text, and its four buttons.
#pragma once

#include <windows.h>

#include <string>

#include "log_saving_win32.h"
#include "log_view.h"
#include "main_window.h"
#include "msg_box_win32.h"
#include "window_base.h"

// One window for the session, made when it is first opened and hidden, not destroyed, when closed.
// While it is open an entry is added to its text and the oldest text taken off, never the whole
// text set again: the system's text control takes seconds for a megabyte.
// It belongs to the main window, so it stays in front of it and goes with it. Its buttons run as
// commands of the main window's runner, so that a close of the main window waits for them.
class LogWindowWin32 : private WindowBase, public LogView {
public:
    // Holds both; the log may be constructed after this window, before its first use.
    LogWindowWin32(CommandRunner& commands, TransferLog& log) : commands_(commands), log_(log) {}

    // The main window, once it exists.
    void owner(HWND window) { owner_ = window; }

    void appended(std::string_view dropped, std::string_view entry) override;
    void cleared() override;
    void open(const std::string& text, std::size_t from) override;

    // Null until first opened.
    using WindowBase::handle;

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void make();
    void createControls(HINSTANCE instance);
    void makeFonts();
    void layOut();
    void show(const std::string& text);
    void replace(LRESULT first, LRESULT last, const std::wstring& text);
    void scrollToEnd();
    void scrollTo(std::size_t from, const std::string& text);
    void onCommand(int id);
    void onActivate(bool active);
    void onDpiChanged(UINT dpi, const RECT& suggested);
    void nextControl(WPARAM wParam, LPARAM lParam);

    void copy();
    void saveAs();
    void clear();
    void hide();

    CommandRunner& commands_;
    TransferLog& log_;
    HWND owner_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    Font font_;
    Font textFont_;
    HWND lastFocus_ = nullptr;
    // The text shows the log as it is: from when it was opened until it is hidden, since a hidden
    // window is not kept up to date.
    bool current_ = false;
    MsgBoxWin32 msgBox_;
    LogSavingWin32 saving_;
};
