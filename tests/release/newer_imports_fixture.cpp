// A program that breaks the release rules on purpose: it imports functions Windows 7 lacks, one of
// them from a DLL Windows 7 does not have, and reads a variable of the tests. It is only ever
// inspected, never run.
#include <windows.h>

// Declared here because the Windows 7 headers rightly hide them.
extern "C" {
__declspec(dllimport) UINT WINAPI GetDpiForWindow(HWND window);
__declspec(dllimport) void WINAPI GetSystemTimePreciseAsFileTime(FILETIME* now);
__declspec(dllimport) HRESULT WINAPI GetDpiForMonitor(HMONITOR monitor, int type, UINT* x, UINT* y);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    UINT x = 0, y = 0;
    GetDpiForMonitor(nullptr, 0, &x, &y);
    const DWORD switched = GetEnvironmentVariableW(L"DOVRA_TEST_FAIL_AFTER_WINDOW", nullptr, 0);
    return static_cast<int>(GetDpiForWindow(nullptr) + x + y + now.dwLowDateTime + switched);
}
