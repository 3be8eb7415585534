// hotsync-signal: asks a running HotSync Manager, through its window, to start a HotSync.
#include <windows.h>

namespace {

// The HotSync Manager's window class and the message it answers; a fixed number of its own,
// never a registered one.
constexpr char hotsync_window_class[] = "KittyHawk";
constexpr UINT hotsync_message = 0xBEC5;
constexpr WPARAM hotsync_wparam = 1;
constexpr LPARAM hotsync_lparam = 0;

}  // namespace

int main()
{
    // Sent, not posted: the program ends only once the manager has handled the message. Whatever
    // the manager answers, and whether the window is still there, changes nothing for the caller.
    if (HWND manager = FindWindowA(hotsync_window_class, nullptr)) {
        SendMessageA(manager, hotsync_message, hotsync_wparam, hotsync_lparam);
    }
    return 0;
}
