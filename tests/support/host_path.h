// Turns a path the build knows into one a Windows program opens, also under Wine.
#pragma once

#include <string>

// Under Wine the host's / is drive Z:; on Windows the build's paths already carry a drive.
inline std::string windows_path(std::string path)
{
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path.rfind('\\', 0) == 0 ? "Z:" + path : path;
}
