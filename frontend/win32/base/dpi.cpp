// Looked up at run time: a single one of these functions in the import table would stop the program
// from starting on Windows 7.
#include "dpi.h"

#include "system_library.h"
#include "win32_failure.h"

namespace {

// A build for the tests only (never the released one) finds none of them, so that the Windows 7
// fallbacks can be tried on any system.
HMODULE newerFunctionsOf(HMODULE module)
{
#ifdef DOVRA_TEST_NO_DPI_API
    (void)module;
    return nullptr;
#else
    return module;
#endif
}

struct User32Functions {
    HMODULE module = newerFunctionsOf(GetModuleHandleW(L"user32.dll"));
    DOVRA_NEWER_SYSTEM_FUNCTION(module, setProcessDpiAwarenessContext, BOOL(WINAPI*)(HANDLE),
                                SetProcessDpiAwarenessContext);
    DOVRA_NEWER_SYSTEM_FUNCTION(module, enableNonClientDpiScaling, BOOL(WINAPI*)(HWND), EnableNonClientDpiScaling);
    DOVRA_NEWER_SYSTEM_FUNCTION(module, getDpiForWindow, UINT(WINAPI*)(HWND), GetDpiForWindow);
    DOVRA_NEWER_SYSTEM_FUNCTION(module, getDpiForSystem, UINT(WINAPI*)(), GetDpiForSystem);
    DOVRA_NEWER_SYSTEM_FUNCTION(module, adjustWindowRectExForDpi, BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT),
                                AdjustWindowRectExForDpi);
    DOVRA_NEWER_SYSTEM_FUNCTION(module, systemParametersInfoForDpi, BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT),
                                SystemParametersInfoForDpi);
};

// Loaded only when asked for: shcore is not needed where user32 has the newer functions.
struct ShcoreFunctions {
    HMODULE module = newerFunctionsOf(loadSystemLibrary("shcore.dll"));
    DOVRA_NEWER_SYSTEM_FUNCTION(module, setProcessDpiAwareness, HRESULT(WINAPI*)(int), SetProcessDpiAwareness);
    DOVRA_NEWER_SYSTEM_FUNCTION(module, getDpiForMonitor, HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*),
                                GetDpiForMonitor);
};

const User32Functions& user32() { return loadedOnce<User32Functions>(); }
const ShcoreFunctions& shcore() { return loadedOnce<ShcoreFunctions>(); }

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which the Windows 7 headers do not know.
const HANDLE perMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int processPerMonitorDpiAware = 2;
constexpr int effectiveDpi = 0;

UINT systemDpi()
{
    HDC screen = GetDC(nullptr);
    if (!screen) return USER_DEFAULT_SCREEN_DPI;
    const int value = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return value > 0 ? static_cast<UINT>(value) : USER_DEFAULT_SCREEN_DPI;
}

UINT monitorDpi(HWND window)
{
    const auto getDpiForMonitor = shcore().getDpiForMonitor;
    if (!getDpiForMonitor) return 0;
    UINT x = 0;
    UINT y = 0;
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    return SUCCEEDED(getDpiForMonitor(monitor, effectiveDpi, &x, &y)) ? x : 0;
}

NONCLIENTMETRICSW nonClientMetrics(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (const auto forDpi = user32().systemParametersInfoForDpi) {
        if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return metrics;
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        throw win32Failure(GetLastError());
    // The system gives its fonts at the system DPI.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(systemDpi()));
    return metrics;
}

}  // namespace

namespace dpi {

int fromTwips(int twips, UINT dpi)
{
    return MulDiv(twips, static_cast<int>(dpi), 1440);
}

void becomeAware()
{
    if (const auto setContext = user32().setProcessDpiAwarenessContext) {
        // Where this exists the manifest has already made the process aware, and a refusal says
        // just that: no need to load shcore for the older call.
        setContext(perMonitorAwareV2);
        return;
    }
    if (const auto setAwareness = shcore().setProcessDpiAwareness) {
        if (SUCCEEDED(setAwareness(processPerMonitorDpiAware))) return;
    }
    SetProcessDPIAware();
}

void enableNonClientScaling(HWND window)
{
    if (const auto enable = user32().enableNonClientDpiScaling)
        enable(window);
}

UINT forWindow(HWND window)
{
    if (const auto getDpiForWindow = user32().getDpiForWindow) {
        if (const UINT value = getDpiForWindow(window)) return value;
    }
    if (const UINT value = monitorDpi(window)) return value;
    return systemDpi();
}

UINT forNewWindow()
{
    if (const auto getDpiForSystem = user32().getDpiForSystem) {
        if (const UINT value = getDpiForSystem()) return value;
    }
    return systemDpi();
}

RECT windowRectForClient(RECT client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi)
{
    if (const auto adjust = user32().adjustWindowRectExForDpi) {
        RECT rect = client;
        if (adjust(&rect, style, hasMenu, exStyle, dpi)) return rect;
    }
    if (!AdjustWindowRectEx(&client, style, hasMenu, exStyle)) throw win32Failure(GetLastError());
    return client;
}

LOGFONTW messageFont(UINT dpi)
{
    return nonClientMetrics(dpi).lfMessageFont;
}

}  // namespace dpi
