#include "win32_failure.h"

#include "code_page.h"

// Asked for in UTF-16: in a localized system the ANSI text would be no UTF-8.
std::string win32ErrorText(DWORD error)
{
    wchar_t buffer[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  error, 0, buffer, sizeof buffer / sizeof buffer[0], nullptr);
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' || buffer[length - 1] == L' '))
        --length;
    if (length == 0) return "System error " + std::to_string(error);
    return narrow(std::wstring(buffer, length));
}

Failure win32Failure(DWORD error)
{
    return Failure(static_cast<long>(error), win32ErrorText(error));
}
