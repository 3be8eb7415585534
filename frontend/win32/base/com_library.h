// COM on the window thread, loaded when a feature first needs it rather than at start.
#pragma once

#include <windows.h>

#include <objbase.h>

// Null until the first call has loaded ole32 and initialised COM on this thread; null also when
// either failed, which leaves the feature that asked without its object.
decltype(&CoCreateInstance) comCreateInstance();
