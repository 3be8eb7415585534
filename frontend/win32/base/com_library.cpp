#include "com_library.h"

#include "system_library.h"

// COM stays initialised for the life of the window thread: the objects made live as long as the
// controls they serve. A thread that has COM already (S_FALSE) or in the other model
// (RPC_E_CHANGED_MODE) serves too.
decltype(&CoCreateInstance) comCreateInstance()
{
    static const auto loaded = []() -> decltype(&CoCreateInstance) {
        const HMODULE ole = loadSystemLibrary("ole32.dll");
        const auto initialize = systemFunction<decltype(&CoInitializeEx)>(ole, "CoInitializeEx");
        const HRESULT started = initialize ? initialize(nullptr, COINIT_APARTMENTTHREADED) : E_NOTIMPL;
        if (FAILED(started) && started != RPC_E_CHANGED_MODE) return nullptr;
        return systemFunction<decltype(&CoCreateInstance)>(ole, "CoCreateInstance");
    }();
    return loaded;
}
