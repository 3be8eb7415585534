// The common controls' window classes, with comctl32 loaded when a window first needs one.
#pragma once

#include <windows.h>

#include <commctrl.h>

// Registers the classes named by ICC_ flags; false when comctl32 or its function cannot be had,
// with the system's error. Not imported: this program is also each transfer console's owner, which
// needs none of them, and loading comctl32 takes Wine longer than the rest of the owner's start. The
// main window asks for it before it is made.
bool initCommonControls(DWORD classes);
