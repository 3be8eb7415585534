// hotsync-signal: asks a running HotSync Manager, through its window, to start a HotSync.
#include <windows.h>

namespace {

// The HotSync Manager's window class and the message it answers; a fixed number of its own,
// never a registered one.
constexpr char managerWindowClass[] = "KittyHawk";
constexpr UINT startHotSync = 0xBEC5;
constexpr WPARAM startHotSyncWParam = 1;
constexpr LPARAM startHotSyncLParam = 0;

}  // namespace

int main()
{
    // Sent, not posted: the program ends only once the manager has handled the message. Whatever
    // the manager answers, and whether the window is still there, changes nothing for the caller.
    if (HWND manager = FindWindowA(managerWindowClass, nullptr)) {
        SendMessageA(manager, startHotSync, startHotSyncWParam, startHotSyncLParam);
    }
    return 0;
}
