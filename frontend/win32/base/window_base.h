// What every window of the program shares: the window procedure finds its object, and the object
// owns its window.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

// `this` is stored at WM_NCCREATE and cleared at WM_NCDESTROY, and the destructor detaches the
// window before destroying it, so that no message ever reaches an object that is gone: not one
// whose constructor threw after the window existed, nor one being destroyed. WM_DESTROY and
// WM_NCDESTROY count only in a destruction that the object asked for (destroy): another program
// can send them to any window, and they would have detached a window that lives on, or ended the
// program.
class WindowBase {
public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND handle() const { return window_; }

    // Every window class of the program is registered with this procedure.
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    WindowBase() = default;
    virtual ~WindowBase();

    // Raises when the window cannot be made; the menu, if any, then belongs to the caller still.
    // Placed where the system places a new window, and of the system's size unless given one.
    void create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, HWND parent, HMENU menu,
                HINSTANCE instance, SIZE size = {CW_USEDEFAULT, CW_USEDEFAULT});

    // Destroys the window while the object lives on: WM_DESTROY and WM_NCDESTROY reach handleMessage.
    void destroy();

    // Runs for every message from WM_NCCREATE to WM_NCDESTROY; DefWindowProcW by default.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND window_ = nullptr;
    bool destroying_ = false;
};

// The system class and styles a window's control of one kind is made with.
struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

// A font that a window made, deleted with it.
struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The font described; raises when the system cannot make it.
Font createFont(const LOGFONTW& description);

// Registers a class of the program's windows, with its procedure and the program's icon resource
// `iconId`; one that is registered already stands.
void registerWindowClass(HINSTANCE instance, const std::wstring& name, int iconId);
