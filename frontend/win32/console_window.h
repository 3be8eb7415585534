// Finds and raises the console window of a process started in a new console.
#pragma once

#include <windows.h>

// The console window of the process, or nullptr when it has none within a short wait (it appears a
// moment after the start) or has already ended. The calling process must have no console of its own.
HWND consoleWindowOf(DWORD processId);

// Restores the window if it is minimized and brings it to the front with the focus.
void bringToFront(HWND window);
