// The children of a measured program are found in a snapshot of every process, by their parent's id.
#include "child_process.h"

#include <tlhelp32.h>

#include <vector>

#include "process_windows.h"
#include "stopwatch.h"
#include "win32_failure.h"

ChildProcess::ChildProcess(const std::string& commandLine, const std::string& workDirectory, DWORD creationFlags,
                           WORD showWindow)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showWindow;
    std::string mutableLine = commandLine;
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                        workDirectory.c_str(), &startup, &info_))
        throw win32Failure(GetLastError());
}

ChildProcess::~ChildProcess()
{
    if (!waitForExit(0)) {
        TerminateProcess(info_.hProcess, 1);
        waitForExit(5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool ChildProcess::waitForExit(DWORD timeoutMs) const
{
    return WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

namespace {

// Wine starts its desktop process as a child of the first GUI program of a session, and it lives on
// for the session: it is none of the program's work.
bool isWineDesktop(const PROCESSENTRY32& entry)
{
    return lstrcmpiA(entry.szExeFile, "explorer.exe") == 0;
}

std::vector<DWORD> childrenOf(DWORD parentId)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
    std::vector<DWORD> children;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == parentId && !isWineDesktop(entry)) children.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return children;
}

}  // namespace

HWND waitForVisibleWindow(const ChildProcess& process, DWORD timeoutMs)
{
    Stopwatch waited;
    if (WaitForInputIdle(process.handle(), timeoutMs) != 0) throw win32Failure(WAIT_TIMEOUT);
    for (;;) {
        const HWND found = findProcessWindow(process.id(), [](HWND window) { return IsWindowVisible(window) != FALSE; });
        if (found) return found;
        if (waited.milliseconds() > timeoutMs || process.waitForExit(0)) throw win32Failure(WAIT_TIMEOUT);
        Sleep(1);
    }
}

void closeAndWait(HWND window, const ChildProcess& process, DWORD timeoutMs)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (!process.waitForExit(timeoutMs)) throw win32Failure(WAIT_TIMEOUT);
}

void waitForChildrenToExit(DWORD parentId, DWORD timeoutMs)
{
    Stopwatch waited;
    for (DWORD child : childrenOf(parentId)) {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, child);
        if (!process) continue;  // already gone
        double left = timeoutMs - waited.milliseconds();
        DWORD result = WaitForSingleObject(process, left > 0 ? static_cast<DWORD>(left) : 0);
        CloseHandle(process);
        if (result != WAIT_OBJECT_0) throw win32Failure(WAIT_TIMEOUT);
    }
}
