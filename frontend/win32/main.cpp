// The Dovra program: its window and the message loop that gives the window a dialog's keyboard.
#include <windows.h>

#include "dpi.h"
#include "main_window_win32.h"
#include "msg_box_win32.h"
#include "transfer_console.h"
#include "uncaught.h"
#include "win32_failure.h"

namespace {

// GetMessageW; in a build for the tests (never the released one), its failure, to try that path.
BOOL nextMessage(MSG& message)
{
#ifdef DOVRA_TEST_FAIL_MESSAGE_LOOP
    (void)message;
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
#else
    return GetMessageW(&message, nullptr, 0, 0);
#endif
}

// Every message goes to the dialog manager first, for Tab, Shift+Tab and the arrow keys; what it
// handled is never dispatched again.
int runMessageLoop(HWND window)
{
    MSG message{};
    for (;;) {
        const BOOL got = nextMessage(message);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) throw win32Failure(GetLastError());
        if (IsWindow(window) && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    if (isTransferConsole(GetCommandLineW())) return runTransferConsole(GetCommandLineW());
    dpi::becomeAware();
    int status = 1;
    // A failure in making the window, or of the message loop, is reported here, once the window
    // has gone with the scope it lived in: the box has no window to be owned by, none that could be
    // closed or reached under it, and no quit message from it that would take the box down at once.
    MsgBoxWin32 startFailure;
    runHandler(startFailure, [&] {
        MainWindowWin32 window(instance);
        window.show(showCommand);
        status = runMessageLoop(window.handle());
    });
    return status;
}
