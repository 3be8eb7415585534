// Turns a Win32 error code into the front end's numbered failure.
#include "win32_failure.h"

std::string win32ErrorText(DWORD error)
{
    char buffer[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  error, 0, buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == ' '))
        --length;
    if (length == 0) return "System error " + std::to_string(error);
    return std::string(buffer, length);
}

Failure win32Failure(DWORD error)
{
    return Failure(static_cast<long>(error), win32ErrorText(error));
}
