// The system's answers that come as strings of unknown length: full paths, the current directory,
// environment variables, the path of an open file. Each asks for the size first and then for the string.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The absolute form of a path, relative to the current directory.
std::wstring fullPath(const std::wstring& path);

std::wstring currentDirectory();
// The path of the file the handle is open on, with its drive, as the system names it now.
std::wstring finalPath(HANDLE file);
// Raises when the folder cannot be made current, so a lost working folder is never silent.
void setCurrentDirectory(const std::wstring& folder);

// The variable's value in this process's environment, or nothing when it is not set.
std::optional<std::wstring> environmentVariable(const std::wstring& name);
