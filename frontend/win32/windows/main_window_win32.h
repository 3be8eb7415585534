// The Dovra window on Win32: its controls and menus made from the layout tables, its two invisible
// components, and every click handed to the handler of its row.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "backup_folder_win32.h"
#include "choosers_win32.h"
#include "command_line.h"
#include "file_dialog_win32.h"
#include "form_fields_win32.h"
#include "log_file_win32.h"
#include "log_window_win32.h"
#include "main_window.h"
#include "msg_box_win32.h"
#include "path_completion.h"
#include "profile_store_win32.h"
#include "serial_port_win32.h"
#include "shell_win32.h"
#include "status_bar_win32.h"
#include "taskbar_win32.h"
#include "transfer_facts_win32.h"
#include "transfer_status.h"
#include "dialog_window.h"
#include "window_base.h"

// DialogWindow comes first, so that the window outlives every member and goes last, detached.
class MainWindowWin32 : private DialogWindow, public WindowLifetime {
public:
    // Creates the window and its controls in their initial state, not yet shown. When this raises,
    // the window is gone again.
    explicit MainWindowWin32(HINSTANCE instance);

    // Shows the window with the focus on Backup.
    void show(int showCommand);

    // Does what the command line asked once the window has shown, from the message loop, so that a
    // slow or failing profile never holds the window back.
    void startWith(const StartRequest& request);

    using DialogWindow::handle;

    // Runs work as a command of the window, for work that the message loop starts rather than a
    // click, such as a message box: a Failure in it is reported, and a close that arrives meanwhile
    // waits until it has ended.
    void runGuarded(const std::function<void()>& work);

    // Destroys the window at once, which ends the message loop.
    void close() override;

private:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void createControls(HINSTANCE instance);
    void layOut();
    void fitClientArea();
    void onCommand(int id, int notification);
    void onTextFocus(int id);
    Offers offersFor(int id);
    NameCompletion* completionOf(int id) const;
    void onDrop(HDROP drop);
    void onOtherPort(int notification);
    void showNoOtherPort(HWND box);
    void keepTypedPort();
    void toggle(int checkBoxId);
    void onDpiChanged(UINT dpi, const RECT& suggested);
    void onTransferEnded(const EndedTransfer& ended);

    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    Font font_;
    // The control that had the focus when the window was last deactivated.
    StartRequest startRequest_{StartRequest::Kind::EmptyWindow, {}};
    // While Other's list holds the line that says no other port was found: the box's text before.
    std::optional<std::string> typedBeforeNote_;
    // The text fields whose completion has been asked for.
    std::vector<std::unique_ptr<NameCompletion>> completing_;

    FormFieldsWin32 fields_;
    MsgBoxWin32 msgBox_;
    SerialPortWin32 MSComm1;
    FileDialogWin32 CommonDialog1;
    StatusBarWin32 statusBar_;
    TaskbarWin32 taskbar_;
    TickClock clock_;
    TransferFactsWin32 transferFacts_;
    ListedDatabases listed_;
    TransferStatus transferStatus_{statusBar_, taskbar_, clock_, listed_, transferFacts_};
    // An ended transfer is told as a command of its own, so a close waits for its box too.
    ShellWin32 shell_{[this](const EndedTransfer& ended) { runGuarded([&] { onTransferEnded(ended); }); }};
    WatchedShell watchedShell_{shell_, transferStatus_};
    ProfileStoreWin32 profileStore_;
    Form form_{fields_, msgBox_, MSComm1, CommonDialog1, watchedShell_, profileStore_};
    CommandRunner commands_{msgBox_, *this};
    LogFileWin32 logFile_;
    LogWindowWin32 logWindow_{commands_, transferLog_};
    TransferLog transferLog_{msgBox_, logWindow_, logFile_};
    ChoosersWin32 choosers_{CommonDialog1};
    BackupFolderWin32 backupFolder_{commands_, form_, listed_};
    CommandTarget target_{form_, commands_, transferLog_, choosers_, listed_, &backupFolder_};
};
