// Links made on the host under Wine, for the tests of a folder or file reached through one. Wine
// starts the host's ln and rm through CreateProcess, but gives no process handle: the link's
// appearing or going is the sign that they ran.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

#include "host_path.h"
#include "wait.h"

// The host's path for a Windows path, from Wine's own conversion.
inline std::string hostPath(const std::string& windowsPath)
{
    using ToHost = char*(__cdecl*)(const wchar_t*);
    const auto toHost = reinterpret_cast<ToHost>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toHost) throw std::runtime_error("not under Wine: no host paths");
    std::wstring wide(MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    char* host = toHost(wide.c_str());
    if (!host) throw std::runtime_error("no host path for " + windowsPath);
    std::string path = host;
    HeapFree(GetProcessHeap(), 0, host);
    return path;
}

inline bool existsAsSeen(const std::string& windowsPath)
{
    return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs a host program whose end shows in the file system; true once `done` holds.
template <typename Done>
bool runOnHost(const std::string& program, const std::string& arguments, Done done)
{
    std::string commandLine = "\"" + windows_path(program) + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    if (started.hProcess) CloseHandle(started.hProcess);
    if (started.hThread) CloseHandle(started.hThread);
    return waitFor(done, 10000);
}

inline std::string quotedArgument(const std::string& text)
{
    return "\"" + text + "\"";
}

// A symbolic link made by the host's ln at a host path, to a host path or a relative one that
// leads to something that exists, and `seenAs` the Windows path that shows it; removed by the
// host's rm again, since Wine's DeleteFile on a link deletes its target.
class HostSymlink {
public:
    HostSymlink(const std::string& target, const std::string& hostLink, const std::string& seenAs)
        : hostLink_(hostLink), seenAs_(seenAs)
    {
        if (!runOnHost("/bin/ln", "-s " + quotedArgument(target) + " " + quotedArgument(hostLink_),
                       [&] { return existsAsSeen(seenAs_); }))
            throw std::runtime_error("the host's ln made no link at " + hostLink_);
    }
    // A link in a folder that exists, named by its Windows path.
    HostSymlink(const std::string& target, const std::string& windowsLink)
        : HostSymlink(target, hostPathInFolder(windowsLink), windowsLink)
    {
    }
    ~HostSymlink()
    {
        runOnHost("/bin/rm", "-f " + quotedArgument(hostLink_), [&] { return !existsAsSeen(seenAs_); });
    }
    HostSymlink(const HostSymlink&) = delete;
    HostSymlink& operator=(const HostSymlink&) = delete;

private:
    static std::string hostPathInFolder(const std::string& windowsLink)
    {
        const std::size_t slash = windowsLink.find_last_of('\\');
        return hostPath(windowsLink.substr(0, slash)) + "/" + windowsLink.substr(slash + 1);
    }

    std::string hostLink_;
    std::string seenAs_;
};
