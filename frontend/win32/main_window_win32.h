// The Dovra window on Win32: its controls made from the layout tables, its menus, and its two
// invisible components, with every click handed to the routing table.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "file_dialog_win32.h"
#include "form_fields_win32.h"
#include "main_window.h"
#include "msg_box_win32.h"
#include "profile_store_win32.h"
#include "serial_port_win32.h"
#include "shell_win32.h"

class MainWindowWin32 : public WindowLifetime {
public:
    // Creates the window and its controls in their initial state, not yet shown.
    explicit MainWindowWin32(HINSTANCE instance);
    ~MainWindowWin32() override;
    MainWindowWin32(const MainWindowWin32&) = delete;
    MainWindowWin32& operator=(const MainWindowWin32&) = delete;

    // Shows the window with the focus on Backup.
    void show(int showCommand);

    HWND handle() const { return window_; }

    void close() override;

private:
    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls(HINSTANCE instance);
    void layOut();
    void fitClientArea();
    void onCommand(int id, int notification);
    void onActivate(bool active);
    void onDpiChanged(UINT dpi, const RECT& suggested);

    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    Font font_;
    // The control that had the focus when the window was last deactivated.
    HWND lastFocus_ = nullptr;

    FormFieldsWin32 fields_;
    MsgBoxWin32 msgBox_;
    SerialPortWin32 MSComm1;
    FileDialogWin32 CommonDialog1;
    ShellWin32 shell_{[this](const std::string& message) { msgBox_.show(message); }};
    ProfileStoreWin32 profileStore_;
    Form form_{fields_, msgBox_, MSComm1, CommonDialog1, shell_, profileStore_};
    CommandTarget target_{form_, *this};
};
