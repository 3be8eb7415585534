// The processes that a program started, and theirs, found by their parents' ids in a snapshot of
// every process, for the tests. Wine's desktop process, which the first GUI program of a session
// starts as its child, and its service processes, which the first program of a session to use COM
// starts, live on for the session and are none of them.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "wait.h"

inline bool isWineSessionProcess(const char* name)
{
    for (const char* session : {"explorer.exe", "services.exe", "rpcss.exe", "svchost.exe", "plugplay.exe", "winedevice.exe"})
        if (lstrcmpiA(name, session) == 0) return true;
    return false;
}

inline std::vector<PROCESSENTRY32> runningProcesses()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        throw std::runtime_error("no snapshot of the processes: error " + std::to_string(GetLastError()));
    std::vector<PROCESSENTRY32> all;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (!isWineSessionProcess(entry.szExeFile)) all.push_back(entry);
    CloseHandle(snapshot);
    return all;
}

// Its children, theirs and so on, parents before their children.
inline std::vector<PROCESSENTRY32> descendantsOf(DWORD ancestorId)
{
    const std::vector<PROCESSENTRY32> all = runningProcesses();
    std::vector<PROCESSENTRY32> found;
    std::vector<DWORD> parents{ancestorId};
    for (std::size_t i = 0; i < parents.size(); ++i)
        for (const PROCESSENTRY32& each : all)
            if (each.th32ParentProcessID == parents[i] && each.th32ProcessID != parents[i]) {
                found.push_back(each);
                parents.push_back(each.th32ProcessID);
            }
    return found;
}

// The processes running the program, all of them or only those that the parent started.
inline std::vector<DWORD> processesNamed(const char* exe, std::optional<DWORD> parent = std::nullopt)
{
    std::vector<DWORD> found;
    for (const PROCESSENTRY32& each : runningProcesses())
        if (lstrcmpiA(each.szExeFile, exe) == 0 && (!parent || each.th32ParentProcessID == *parent))
            found.push_back(each.th32ProcessID);
    return found;
}

// An earlier test's transfers may still be ending after its windows have gone, and their consoles'
// owners hold their ports' claims until then. Asked while no Dovra of the caller's own runs, so that
// every Dovra.exe still there is one of those owners; true once none of them is left.
inline bool earlierTransfersEnded()
{
    return waitFor([] {
        return processesNamed("pilot-xfer.exe").empty() && processesNamed("cmd.exe").empty() &&
               processesNamed("Dovra.exe").empty();
    }, 20000);
}
