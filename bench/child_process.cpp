// The children of a measured program are found in a snapshot of every process, by their parent's id.
#include "child_process.h"

#include <vector>

#include "process_tree.h"
#include "process_windows.h"
#include "stopwatch.h"
#include "win32_failure.h"

ChildProcess::ChildProcess(const std::string& commandLine, const std::string& workDirectory, DWORD creationFlags,
                           WORD showWindow)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Without this flag the show state set below would be ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showWindow;
    // CreateProcessA takes a writable buffer, so the constant command line is copied first.
    std::string mutableLine = commandLine;
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                        workDirectory.c_str(), &startup, &info_))
        throw win32Failure(GetLastError());
}

ChildProcess::~ChildProcess()
{
    if (!waitForExit(0)) {
        TerminateProcess(info_.hProcess, 1);
        // TerminateProcess returns before the process is gone, so its end is awaited, for five
        // seconds at most.
        waitForExit(5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

// A limit of 0 only asks whether the process has ended.
bool ChildProcess::waitForExit(DWORD timeoutMs) const
{
    return WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

namespace {

std::vector<DWORD> childrenOf(DWORD parentId)
{
    std::vector<DWORD> children;
    for (const PROCESSENTRY32& each : runningProcesses())
        if (each.th32ParentProcessID == parentId) children.push_back(each.th32ProcessID);
    return children;
}

// Null for one that has ended: an earlier one of the same name that the snapshot still lists, or one
// whose end was missed, which the wait then tells by its time limit.
HANDLE openIfRunning(DWORD processId)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    // A wait of 0 that times out means that the process still runs.
    if (!process || WaitForSingleObject(process, 0) == WAIT_TIMEOUT) return process;
    CloseHandle(process);
    return nullptr;
}

}  // namespace

HWND waitForVisibleWindow(const ChildProcess& process, DWORD timeoutMs)
{
    Stopwatch waited;
    if (WaitForInputIdle(process.handle(), timeoutMs) != 0) throw win32Failure(WAIT_TIMEOUT);
    for (;;) {
        const HWND found = findProcessWindow(process.id(), [](HWND window) { return IsWindowVisible(window) != FALSE; });
        if (found) return found;
        // A process that ends without showing a window is reported as a timeout too, without
        // waiting for the limit.
        if (waited.milliseconds() > timeoutMs || process.waitForExit(0)) throw win32Failure(WAIT_TIMEOUT);
        Sleep(1);
    }
}

void closeAndWait(HWND window, const ChildProcess& process, DWORD timeoutMs)
{
    // Posted, not sent, so a busy window cannot hold the caller past its time limit.
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (!process.waitForExit(timeoutMs)) throw win32Failure(WAIT_TIMEOUT);
}

// All children share one time limit: of 5000 ms, a first child that takes 3000 leaves 2000 for the
// next. The list is taken once, so children started later are not awaited.
void waitForChildrenToExit(DWORD parentId, DWORD timeoutMs)
{
    Stopwatch waited;
    for (DWORD child : childrenOf(parentId)) {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, child);
        if (!process) continue;  // already gone
        double left = timeoutMs - waited.milliseconds();
        // Once the time is used up, a child that has already ended still passes.
        DWORD result = WaitForSingleObject(process, left > 0 ? static_cast<DWORD>(left) : 0);
        CloseHandle(process);
        if (result != WAIT_OBJECT_0) throw win32Failure(WAIT_TIMEOUT);
    }
}

// The caller owns the returned handle, which is good only for waiting. The processes are listed
// anew on every pass, at least once even with a limit of 0.
HANDLE openRunningDescendant(DWORD ancestorId, const std::string& exeName, DWORD timeoutMs)
{
    Stopwatch waited;
    for (;;) {
        for (const PROCESSENTRY32& each : descendantsOf(ancestorId))
            if (lstrcmpiA(each.szExeFile, exeName.c_str()) == 0)
                if (const HANDLE process = openIfRunning(each.th32ProcessID)) return process;
        if (waited.milliseconds() > timeoutMs) throw Failure(WAIT_TIMEOUT, "no " + exeName + " started");
        Sleep(1);
    }
}
