// The DLLs an executable imports, to tell whether it needs anything that Windows does not ship.
#pragma once

#include <string>
#include <vector>

// The names in the import directory, as written there. Raises Failure when the file cannot be read
// or is not a PE image.
std::vector<std::string> importedDlls(const std::string& path);

// True for the DLLs that every Windows from 7 on carries in its system folder (system_dlls.txt).
bool isSystemDll(const std::string& name);
