// What both floors Dovra is measured against share: a window class, one top-level window, and the
// message loop that runs until the window is closed.
#pragma once

#include <windows.h>

namespace floor_window_detail {

inline LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace floor_window_detail

// Makes the window with `menu` (none when null), which it owns from then on, lets `dress(window)`
// add to it before it shows, and runs the loop. The exit status is the loop's, or 1 when the window
// cannot be made or dressed.
template <typename Dress>
int runFloorWindow(HINSTANCE instance, const char* className, const char* title, HMENU menu, int showCommand,
                   Dress dress)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = floor_window_detail::windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass)) return 1;

    HWND window = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 484, 440,
                                  nullptr, menu, instance, nullptr);
    if (!window || !dress(window)) return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
