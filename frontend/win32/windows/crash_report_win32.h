// The box that tells what happened when a failure that nothing can catch ends the program.
#pragma once

#include <windows.h>

// From construction on, a system exception that no handler takes (an access violation, a stack
// overflow) and a C++ exception that reaches std::terminate end the program after one box that
// says what is known, owned by the window, instead of without a word. The box has no owner again
// once this goes, when the window has gone.
class CrashReport {
public:
    explicit CrashReport(HWND window);
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;
};
