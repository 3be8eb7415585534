#include "window_base.h"

#include "win32_failure.h"

WindowBase::~WindowBase()
{
    if (!window_) return;
    const HWND window = window_;
    // Cut before DestroyWindow, which sends messages while the derived part is already gone;
    // windowProc then gives them to DefWindowProcW.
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
    // Some messages arrive before WM_NCCREATE, when no object is stored yet.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message != WM_NCDESTROY) return self->handleMessage(message, wParam, lParam);

    // The handler still sees a valid window_ here, and must not delete the object, which is used
    // afterwards.
    const LRESULT result = self->handleMessage(message, wParam, lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return result;
}
