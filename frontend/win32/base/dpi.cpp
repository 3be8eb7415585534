// Looked up at run time: a single one of these functions in the import table would stop the program
// from starting on Windows 7.
#include "dpi.h"

#include "system_library.h"
#include "win32_failure.h"

namespace {

HMODULE user32()
{
    return GetModuleHandleW(L"user32.dll");
}

HMODULE shcore()
{
    static const HMODULE module = loadSystemLibrary("shcore.dll");
    return module;
}

// A build for the tests only (never the released one) finds none of them, so that the Windows 7
// fallbacks can be tried on any system.
template <typename Function>
Function lookup(HMODULE module, const char* name)
{
#ifdef DOVRA_TEST_NO_DPI_API
    (void)module;
    (void)name;
    return nullptr;
#else
    return systemFunction<Function>(module, name);
#endif
}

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
    using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const auto getDpiForMonitor = lookup<GetDpiForMonitor>(shcore(), "GetDpiForMonitor");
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
    using SystemParametersInfoForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    if (const auto forDpi = lookup<SystemParametersInfoForDpi>(user32(), "SystemParametersInfoForDpi")) {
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
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto setContext = lookup<SetContext>(user32(), "SetProcessDpiAwarenessContext")) {
        // Where this exists the manifest has already made the process aware, and a refusal says
        // just that: no need to load shcore for the older call.
        setContext(perMonitorAwareV2);
        return;
    }
    using SetAwareness = HRESULT(WINAPI*)(int);
    if (const auto setAwareness = lookup<SetAwareness>(shcore(), "SetProcessDpiAwareness")) {
        if (SUCCEEDED(setAwareness(processPerMonitorDpiAware))) return;
    }
    SetProcessDPIAware();
}

void enableNonClientScaling(HWND window)
{
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    if (const auto enable = lookup<EnableNonClientDpiScaling>(user32(), "EnableNonClientDpiScaling"))
        enable(window);
}

UINT forWindow(HWND window)
{
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    if (const auto getDpiForWindow = lookup<GetDpiForWindow>(user32(), "GetDpiForWindow")) {
        if (const UINT value = getDpiForWindow(window)) return value;
    }
    if (const UINT value = monitorDpi(window)) return value;
    return systemDpi();
}

UINT forNewWindow()
{
    using GetDpiForSystem = UINT(WINAPI*)();
    if (const auto getDpiForSystem = lookup<GetDpiForSystem>(user32(), "GetDpiForSystem")) {
        if (const UINT value = getDpiForSystem()) return value;
    }
    return systemDpi();
}

RECT windowRectForClient(RECT client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi)
{
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = lookup<AdjustForDpi>(user32(), "AdjustWindowRectExForDpi")) {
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
