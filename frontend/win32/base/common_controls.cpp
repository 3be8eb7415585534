#include "common_controls.h"

#include "system_library.h"

namespace {

struct CommonControls {
    // By its bare name, since the manifest names version 6: the system then takes it from its
    // side-by-side store, never from a folder on the search path. A path into the system folder
    // would give version 5, without the visual styles.
    HMODULE module = LoadLibraryW(L"comctl32.dll");
    DOVRA_SYSTEM_FUNCTION(module, initialize, InitCommonControlsEx);
};

}  // namespace

bool initCommonControls(DWORD classes)
{
    const auto initialize = loadedOnce<CommonControls>().initialize;
    if (!initialize) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    const INITCOMMONCONTROLSEX wanted{sizeof wanted, classes};
    return initialize(&wanted) != FALSE;
}
