// Which names the system takes for a device or a pipe rather than for a file on disk.
#pragma once

#include <string_view>

// True for a name that reaches a device whatever folder it stands in, as Windows has it: CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (the digit also ¹, ² or ³), in any letter
// case, with any extension, colon, blanks or dots after it; and for a path in the device namespace
// (\\.\, \??\, \\?\ other than before a drive or UNC\) or a named pipe or mailslot (\\host\pipe\,
// \\host\mailslot\). Slashes count as backslashes. The text is UTF-8.
bool namesDevice(std::string_view path);

// Raises ownFailure(notDiskFile) when namesDevice(path), before anything opens it, so that no read
// or write can wait on a serial line or a pipe.
void refuseDevice(std::string_view path);
