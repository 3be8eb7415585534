#include "folder_dialog_win32.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "com_library.h"
#include "system_library.h"
#include "win32_failure.h"

namespace {

// Newer than Windows 7's oldest shell32 or present everywhere, all looked up when first needed.
struct Shell32 {
    HMODULE module = loadSystemLibrary("shell32.dll");
    DOVRA_SYSTEM_FUNCTION(module, itemFromPath, SHCreateItemFromParsingName);
    DOVRA_SYSTEM_FUNCTION(module, browseForFolder, SHBrowseForFolderW);
    DOVRA_SYSTEM_FUNCTION(module, pathFromList, SHGetPathFromIDListW);
};

template <typename Interface>
struct Released {
    Interface* object = nullptr;
    ~Released()
    {
        if (object) object->Release();
    }
};

Failure dialogFailure(HRESULT result)
{
    return win32Failure(static_cast<DWORD>(result));
}

// Nothing when the system has no such dialog; the older browser stands in then. The test build
// without a folder mode leaves it unused.
[[maybe_unused]] std::optional<std::optional<std::wstring>> askInFileDialog(HWND owner, const std::wstring& startIn)
{
    const Com& system = com();
    Released<IFileOpenDialog> dialog;
    if (!system.ready || FAILED(system.createInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                      IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog.object))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    HRESULT result = dialog.object->GetOptions(&options);
    if (SUCCEEDED(result))
        result = dialog.object->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                                           FOS_NOCHANGEDIR);
    if (FAILED(result)) throw dialogFailure(result);
    Released<IShellItem> start;
    const auto itemFromPath = loadedOnce<Shell32>().itemFromPath;
    if (itemFromPath &&
        SUCCEEDED(itemFromPath(startIn.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&start.object))))
        dialog.object->SetFolder(start.object);
    result = dialog.object->Show(owner);
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::wstring>();
    if (FAILED(result)) throw dialogFailure(result);
    Released<IShellItem> chosen;
    result = dialog.object->GetResult(&chosen.object);
    wchar_t* path = nullptr;
    if (SUCCEEDED(result)) result = chosen.object->GetDisplayName(SIGDN_FILESYSPATH, &path);
    if (FAILED(result)) throw dialogFailure(result);
    const std::wstring folder = path;
    system.taskMemFree(path);
    return std::optional<std::wstring>(folder);
}

// The browser starts at its root unless told, once it shows, which folder to select.
int CALLBACK selectStart(HWND browser, UINT message, LPARAM, LPARAM startIn)
{
    if (message == BFFM_INITIALIZED) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, startIn);
    return 0;
}

std::optional<std::wstring> askInBrowser(HWND owner, const std::wstring& startIn)
{
    const Shell32& functions = loadedOnce<Shell32>();
    if (!functions.browseForFolder || !functions.pathFromList) throw win32Failure(ERROR_PROC_NOT_FOUND);
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = selectStart;
    browse.lParam = reinterpret_cast<LPARAM>(startIn.c_str());
    const PIDLIST_ABSOLUTE chosen = functions.browseForFolder(&browse);
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const bool named = functions.pathFromList(chosen, path);
    com().taskMemFree(chosen);
    if (!named) throw win32Failure(ERROR_PATH_NOT_FOUND);
    return std::wstring(path);
}

}  // namespace

std::optional<std::wstring> askForFolder(HWND owner, const std::wstring& startIn)
{
#ifdef DOVRA_TEST_NO_FOLDER_MODE
    // A build for the tests only, never the released program: the system has no file dialog with
    // a folder mode.
    const auto answer = std::optional<std::optional<std::wstring>>();
#else
    const auto answer = askInFileDialog(owner, startIn);
#endif
    return answer ? *answer : askInBrowser(owner, startIn);
}
