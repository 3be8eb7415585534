// The Dovra program: its window and the message loop that gives the window a dialog's keyboard.
#include <windows.h>

#include "code_page.h"
#include "command_line.h"
#include "device_names.h"
#include "crash_report_win32.h"
#include "dpi.h"
#include "forged_messages.h"
#include "main_window_win32.h"
#include "msg_box_win32.h"
#include "system_strings.h"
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

// Every message goes to the dialog manager first, for the window it is for, the main window or the
// Transfer Log: Tab, Shift+Tab, the arrow keys and Escape; what it handled is never dispatched again.
// The loop ends once the main window has gone, whose destruction asks for the quit: a WM_QUIT that
// another program posted to the thread while the window lives is no quit.
int runMessageLoop(HWND mainWindow)
{
    MSG message{};
    for (;;) {
        const BOOL got = nextMessage(message);
        if (got == 0 && IsWindow(mainWindow)) continue;
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) throw win32Failure(GetLastError());
        const HWND window = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (window && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// What the command line asks for, with a profile's name made absolute against the folder Dovra was
// started in, before anything can move the current folder. A name the system cannot make absolute
// stays as given: opening it then fails with its message, in a window that is already up. So does
// a device's name, which the system would make \\.\COM1, so that its refusal names it as typed.
StartRequest commandLineRequest()
{
    StartRequest request = startRequest(narrow(GetCommandLineW()));
    if (request.kind != StartRequest::Kind::OpenProfile || namesDevice(request.profile)) return request;
    try {
        request.profile = narrow(fullPath(widen(request.profile)));
    } catch (const Failure&) {
    }
    return request;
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
        const StartRequest request = commandLineRequest();
        const ForgedPostFilter forgedPosts;
        MainWindowWin32 window(instance);
        const CrashReport crashReport(window.handle());
        window.show(showCommand);
        window.startWith(request);
        status = runMessageLoop(window.handle());
    });
    return status;
}
