// The Dovra program: its window and the message loop that gives the window a dialog's keyboard.
#include <windows.h>

#include "dpi.h"
#include "main_window_win32.h"
#include "msg_box_win32.h"
#include "uncaught.h"
#include "win32_failure.h"

namespace {

// Every message goes to the dialog manager first, for Tab, Shift+Tab and the arrow keys; what it
// handled is never dispatched again.
int runMessageLoop(HWND window)
{
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) throw win32Failure(GetLastError());
        if (IsWindow(window) && IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    dpi::becomeAware();
    int status = 1;
    // Only a failure in making the window gets here: there is no window yet to own the box.
    MsgBoxWin32 startFailure;
    runHandler(startFailure, [&] {
        MainWindowWin32 window(instance);
        window.show(showCommand);
        status = runMessageLoop(window.handle());
    });
    return status;
}
