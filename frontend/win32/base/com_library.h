// COM on the window thread, started the first time something of the shell's is asked for.
#pragma once

#include <windows.h>

#include <objbase.h>

struct Com {
    decltype(&CoCreateInstance) createInstance;
    decltype(&CoTaskMemAlloc) taskMemAlloc;
    decltype(&CoTaskMemFree) taskMemFree;
    // True when COM serves this thread.
    bool ready;
};

// Loaded at the first call, so that starting the program does not pay for it; it then stays for the
// life of the window thread, since the objects it made, such as an autocomplete, live as long as
// their windows.
const Com& com();
