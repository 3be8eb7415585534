// The DPI functions newer than Windows 7, looked up at run time, with the Windows 7 way as fallback.
#pragma once

#include <windows.h>

namespace dpi {

// Twips (1440 to the inch) to pixels at the given DPI.
int fromTwips(int twips, UINT dpi);

// Per-monitor aware where the system knows how; the manifest already asks for it, so a refusal is harmless.
void becomeAware();

// Lets a per-monitor (version 1) window scale its title bar and menu; version 2 does it by itself.
void enableNonClientScaling(HWND window);

// The DPI the window is shown at.
UINT forWindow(HWND window);

// The DPI a new top-level window most likely gets: the system's, which is the main screen's.
UINT forNewWindow();

// The window rectangle whose client area is the given one, at the given DPI.
RECT windowRectForClient(RECT client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi);

// The platform's message-box font, sized for the given DPI.
LOGFONTW messageFont(UINT dpi);

}  // namespace dpi
