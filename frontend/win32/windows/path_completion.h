// Completion of file-system paths as they are typed, by the system's autocomplete.
#pragma once

#include <windows.h>

// Turns completion of files and folders on for the text box. COM on this thread, and the shell that
// serves the autocomplete, are loaded at the first call so that starting the program does not pay
// for them. False when the system gives no completion.
bool completePaths(HWND textBox);
