#include "forged_messages.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "win32_failure.h"
#include "window_base.h"

namespace {

// The system sends these and never posts them; Wine lets a program post most of them all the same.
constexpr UINT sentOnly[] = {
    WM_CREATE, WM_NCCREATE, WM_DESTROY, WM_NCDESTROY, WM_INITDIALOG, WM_NOTIFY, WM_DPICHANGED,
    WM_GETMINMAXINFO, WM_COPYDATA, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM,
    WM_SETTEXT, WM_GETTEXT, WM_HELP, WM_GETOBJECT, WM_VKEYTOITEM, WM_CHARTOITEM,
    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCCALCSIZE, WM_STYLECHANGING, WM_STYLECHANGED,
};

// The system's timer message for carets and scrolling, which DispatchMessage treats as WM_TIMER.
constexpr UINT systemTimer = 0x0118;

// A timer's procedure is code of a module the process loaded; a posted value that points anywhere
// else would be called as one all the same. Windows also refuses to call a procedure that no
// SetTimer named; Wine calls any, ExitProcess too, whose address is the same in every process.
bool isLoadedCode(LPARAM address)
{
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) != sizeof region) return false;
    constexpr DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return region.State == MEM_COMMIT && region.Type == MEM_IMAGE && (region.Protect & executable) != 0;
}

// The program's own windows set no timer with a procedure, nor does the system on them; the
// controls and the system's dialogs may.
bool isOwnWindow(HWND window)
{
    return window && GetClassLongPtrW(window, GCLP_WNDPROC) == reinterpret_cast<ULONG_PTR>(&WindowBase::windowProc);
}

bool among(const UINT* first, const UINT* last, UINT message)
{
    return std::find(first, last, message) != last;
}

LRESULT CALLBACK filterPost(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        auto& message = *reinterpret_cast<MSG*>(lParam);
        if (forgedPost(message)) message.message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool forgedPost(const MSG& message)
{
    if (message.message == WM_QUIT) return message.hwnd != nullptr;
    if (message.message == WM_TIMER || message.message == systemTimer)
        return message.lParam != 0 && (isOwnWindow(message.hwnd) || !isLoadedCode(message.lParam));
    return among(std::begin(sentOnly), std::end(sentOnly), message.message);
}

bool ownWritableMemory(const void* address, std::size_t size)
{
    constexpr DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    auto at = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = at + size;
    if (end < at) return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) != sizeof region) return false;
        if (region.State != MEM_COMMIT || (region.Protect & writable) == 0 || (region.Protect & PAGE_GUARD) != 0)
            return false;
        at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    }
    return true;
}

ForgedPostFilter::ForgedPostFilter()
    : hook_(SetWindowsHookExW(WH_GETMESSAGE, filterPost, nullptr, GetCurrentThreadId()))
{
    if (!hook_) throw win32Failure(GetLastError());
}

ForgedPostFilter::~ForgedPostFilter()
{
    UnhookWindowsHookEx(hook_);
}
