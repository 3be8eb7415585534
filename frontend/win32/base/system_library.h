// Loading a system DLL at run time, from the system folder only.
#pragma once

#include <windows.h>

// Never from the current directory, where the command file lives, nor from the program's folder:
// neither can slip in a DLL of the same name. Null when it cannot be loaded.
HMODULE loadSystemLibrary(const char* name);

// A function of a loaded DLL, through a plain function pointer type: FARPROC's own signature is
// never the real one. Null when the DLL or the function is missing.
template <typename Function>
Function systemFunction(HMODULE module, const char* name)
{
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
