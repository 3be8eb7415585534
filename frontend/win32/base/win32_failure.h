// Turns a Win32 error code into the front end's numbered failure.
#pragma once

#include <windows.h>

#include "failure.h"

// The system's own description of the error, without its trailing line break.
std::string win32ErrorText(DWORD error);

// A Failure carrying the error code as its number.
Failure win32Failure(DWORD error);
