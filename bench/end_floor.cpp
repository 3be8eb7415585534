// The floor of the end-to-entry figure: a static Win32 program that, at each endFloorStart posted
// to its window, starts the stand-in pilot-xfer, learns that it ended as Dovra learns it of a
// console's owner (a wait of the system's posting to the window thread), and shows how many ended
// in its title. What any program that reports a child's end in a window costs.
#include <windows.h>

#include <string>

#include "end_floor.h"
#include "floor_window.h"

namespace {

constexpr UINT childEnded = endFloorStart + 1;

WNDPROC floorProc = nullptr;
HWND floorWindow = nullptr;
HANDLE child = nullptr;
HANDLE childWait = nullptr;
int ends = 0;

void CALLBACK ended(void*, BOOLEAN)
{
    PostMessageA(floorWindow, childEnded, 0, 0);
}

void startChild()
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    char command[] = "pilot-xfer.exe";
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &started))
        return;
    CloseHandle(started.hThread);
    child = started.hProcess;
    RegisterWaitForSingleObject(&childWait, child, ended, nullptr, INFINITE, WT_EXECUTEONLYONCE);
}

void childHasEnded(HWND window)
{
    UnregisterWait(childWait);
    CloseHandle(child);
    SetWindowTextA(window, (endFloorTitle + std::to_string(++ends)).c_str());
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == endFloorStart)
        startChild();
    else if (message == childEnded)
        childHasEnded(window);
    else
        return CallWindowProcA(floorProc, window, message, wParam, lParam);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    return runFloorWindow(instance, "DovraEndFloor", (std::string(endFloorTitle) + "0").c_str(), nullptr, showCommand,
                          [](HWND window) {
                              floorWindow = window;
                              floorProc = reinterpret_cast<WNDPROC>(
                                  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc)));
                              return floorProc != nullptr;
                          });
}
