// Raises a console window, which belongs to the console's host process rather than to its program.
#pragma once

#include <windows.h>

// Restores the window if it is minimized and brings it to the front with the focus.
void bringToFront(HWND window);
