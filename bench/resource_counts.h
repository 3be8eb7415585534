// The kernel handles, GDI objects and USER objects another process holds, for the soak's leak check.
#pragma once

#include <windows.h>

#include <string>

struct ResourceCounts {
    DWORD handles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
};

// What the counts stand for on this system, for the report: Wine answers GetProcessHandleCount and
// GetGuiResources with 0, so there they come from the system's handle list, the process's GDI
// handle table and its windows.
std::string resourceCountsSource();

// The process handle needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ. Raises Failure.
ResourceCounts countResources(HANDLE process, DWORD processId);
