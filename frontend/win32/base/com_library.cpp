#include "com_library.h"

#include "system_library.h"

// A thread that has COM already (S_FALSE) or in the other model (RPC_E_CHANGED_MODE) serves too.
const Com& com()
{
    static const Com loaded = [] {
        const HMODULE ole = loadSystemLibrary("ole32.dll");
        const auto initialize = DOVRA_SYSTEM_FUNCTION_OF(ole, CoInitializeEx);
        const HRESULT started = initialize ? initialize(nullptr, COINIT_APARTMENTTHREADED) : E_NOTIMPL;
        const auto create = DOVRA_SYSTEM_FUNCTION_OF(ole, CoCreateInstance);
        const auto alloc = DOVRA_SYSTEM_FUNCTION_OF(ole, CoTaskMemAlloc);
        const auto free = DOVRA_SYSTEM_FUNCTION_OF(ole, CoTaskMemFree);
        return Com{create, alloc, free,
                   create && alloc && free && (SUCCEEDED(started) || started == RPC_E_CHANGED_MODE)};
    }();
    return loaded;
}
