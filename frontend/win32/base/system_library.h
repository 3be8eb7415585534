// Loading a system DLL at run time, from the system folder only.
#pragma once

#include <windows.h>

#include <type_traits>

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

// A function of a DLL loaded at run time, named once: its type and its name both come from the
// declaration in the system's headers, so that they cannot disagree.
#define DOVRA_SYSTEM_FUNCTION_OF(module, function) systemFunction<decltype(&::function)>(module, #function)

// The same as a member of a struct of such functions, looked up when the struct is made, after the
// member that holds the module. loadedOnce gives the one such struct, made when first asked for.
#define DOVRA_SYSTEM_FUNCTION(module, member, function) \
    decltype(&::function) member = DOVRA_SYSTEM_FUNCTION_OF(module, function)

// The same for a function that the Windows 7 headers do not declare, its type written out here.
#define DOVRA_NEWER_SYSTEM_FUNCTION(module, member, type, function) \
    std::type_identity_t<type> member = systemFunction<type>(module, #function)

template <typename Functions>
const Functions& loadedOnce()
{
    static const Functions functions;
    return functions;
}
