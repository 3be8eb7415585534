// The first floor Dovra is measured against: a static Win32 program that shows one empty window.
#include <windows.h>

#include "floor_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    return runFloorWindow(instance, "DovraBareWindow", "Bare window", nullptr, showCommand, [](HWND) { return true; });
}
