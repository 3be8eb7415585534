#include "path_completion.h"

#include <objbase.h>
#include <shlwapi.h>

#include "system_library.h"

namespace {

struct AutoComplete {
    decltype(&SHAutoComplete) complete;
    bool comReady;
};

// COM stays initialised for the life of the window thread: the autocomplete objects live as long
// as their text boxes. A thread that has COM already (S_FALSE) or in the other model
// (RPC_E_CHANGED_MODE) serves too.
const AutoComplete& autoComplete()
{
    static const AutoComplete loaded = [] {
        const auto initialize =
            systemFunction<decltype(&CoInitializeEx)>(loadSystemLibrary("ole32.dll"), "CoInitializeEx");
        const HRESULT com = initialize ? initialize(nullptr, COINIT_APARTMENTTHREADED) : E_NOTIMPL;
        return AutoComplete{
            systemFunction<decltype(&SHAutoComplete)>(loadSystemLibrary("shlwapi.dll"), "SHAutoComplete"),
            SUCCEEDED(com) || com == RPC_E_CHANGED_MODE};
    }();
    return loaded;
}

}  // namespace

bool completePaths(HWND textBox)
{
    const AutoComplete& system = autoComplete();
    return system.complete && system.comReady && SUCCEEDED(system.complete(textBox, SHACF_FILESYS_ONLY));
}
