// A program the measurements start, wait for and end again.
#pragma once

#include <windows.h>

#include <string>

// Inherits the driver's environment; ends the process, if it still runs, when it goes.
class ChildProcess {
public:
    // Raises Failure when the program cannot be started.
    ChildProcess(const std::string& commandLine, const std::string& workDirectory, DWORD creationFlags = 0,
                 WORD showWindow = SW_SHOWNORMAL);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    HANDLE handle() const { return info_.hProcess; }
    DWORD id() const { return info_.dwProcessId; }

    // False when the process still runs after the timeout.
    bool waitForExit(DWORD timeoutMs) const;

private:
    PROCESS_INFORMATION info_ = {};
};

// Waits until the process takes input and shows a top-level window, and returns that window.
// Raises Failure (WAIT_TIMEOUT) when it does not within the timeout.
HWND waitForVisibleWindow(const ChildProcess& process, DWORD timeoutMs);

// Closes the window as its close box would and waits for the process to end; raises Failure when
// it does not within the timeout.
void closeAndWait(HWND window, const ChildProcess& process, DWORD timeoutMs);

// Waits until every process whose parent is the given one has ended; raises Failure on timeout.
void waitForChildrenToExit(DWORD parentId, DWORD timeoutMs);

// Waits until a process of this file name runs among the process's children, theirs and so on, and
// opens it to wait on; the caller closes the handle. One that has already ended is passed over: the
// snapshot may still list the last round's. Raises Failure when none runs within the timeout.
HANDLE openRunningDescendant(DWORD ancestorId, const std::string& exeName, DWORD timeoutMs);
