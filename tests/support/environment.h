// The process's own environment and current directory, as the tests and the measurements hand
// them to the programs they start: in the ANSI code page, which cmd and pilot-xfer read.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The variable's value; empty when it is not set.
inline std::string ansiVariable(const char* name)
{
    const DWORD length = GetEnvironmentVariableA(name, nullptr, 0);
    if (length == 0) return {};
    std::vector<char> value(length);
    return std::string(value.data(), GetEnvironmentVariableA(name, value.data(), length));
}

inline std::string ansiCurrentDirectory()
{
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string directory(size, '\0');
    directory.resize(GetCurrentDirectoryA(size, directory.data()));
    return directory;
}
