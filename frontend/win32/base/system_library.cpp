#include "system_library.h"

#include <string>

#include "code_page.h"

HMODULE loadSystemLibrary(const char* name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + widen(name)).c_str());
}
