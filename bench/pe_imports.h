// What an executable imports, and whether a bare Windows 7 has all of it: the one check that both
// the release test (check-imports) and the benchmark's size figure make.
#pragma once

#include <string>
#include <vector>

struct Import {
    std::string dll;       // as written in the import directory
    std::string function;  // empty for a function imported by its number
};

// The names in the import directory, as written there. Raises Failure when the file cannot be read
// or is not a PE image.
std::vector<std::string> importedDlls(const std::string& path);

// Every function of every DLL, in the order of the import tables. Raises as importedDlls does.
std::vector<Import> importedFunctions(const std::string& path);

// True for the DLLs that every Windows from 7 on carries in its system folder (system_dlls.txt).
bool isSystemDll(const std::string& name);

// What would keep the executable from starting on a bare Windows 7, one sentence a fault: a DLL
// that is not the system's own, a function first found in Windows 8 or later (newer_functions.txt).
// Raises as importedDlls does.
std::vector<std::string> windows7Faults(const std::string& path);
