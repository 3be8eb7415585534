// What a screen reader calls a control of this process: the name of its client area's accessible
// object. Needs oleacc, and COM started on the calling thread.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

#include "process_windows.h"

inline std::string accessibleName(HWND control)
{
    IAccessible* object = nullptr;
    if (AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&object)) != S_OK)
        return "<no accessible object>";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT got = object->get_accName(self, &name);
    object->Release();
    if (got != S_OK || !name) return "<no name>";
    const std::string named = utf8(name);
    SysFreeString(name);
    return named;
}
