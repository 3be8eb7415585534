#include "window_base.h"

#include "win32_failure.h"

namespace {

HICON loadIcon(HINSTANCE instance, int iconId, int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace

void registerWindowClass(HINSTANCE instance, const std::wstring& name, int iconId)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowBase::windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadIcon(instance, iconId, SM_CXICON);
    windowClass.hIconSm = loadIcon(instance, iconId, SM_CXSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw win32Failure(GetLastError());
}

WindowBase::~WindowBase()
{
    if (!window_) return;
    const HWND window = window_;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    window_ = nullptr;
    DestroyWindow(window);
}

void WindowBase::create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, HWND parent,
                        HMENU menu, HINSTANCE instance, SIZE size)
{
    if (!CreateWindowExW(exStyle, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, parent, menu,
                         instance, this))
        throw win32Failure(GetLastError());
}

void WindowBase::destroy()
{
    destroying_ = true;
    DestroyWindow(window_);
}

LRESULT WindowBase::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowBase::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if ((message == WM_DESTROY || message == WM_NCDESTROY) && !self->destroying_) return 0;
    if (message != WM_NCDESTROY) return self->handleMessage(message, wParam, lParam);

    const LRESULT result = self->handleMessage(message, wParam, lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return result;
}

Font createFont(const LOGFONTW& description)
{
    Font font(CreateFontIndirectW(&description));
    if (!font) throw win32Failure(GetLastError());
    return font;
}
