// A name for screen readers other than a control's caption, for a button whose caption is a sign.
#pragma once

#include <windows.h>

#include <string>

// The control answers screen readers with the system's own description of it under this name. The
// accessibility libraries and COM are loaded when a screen reader first asks, never before. Raises
// when the control cannot keep the name.
void nameForScreenReaders(HWND control, const std::wstring& name);
