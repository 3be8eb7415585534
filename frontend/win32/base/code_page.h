// Text crosses between the portable units (UTF-8) and the system here, and nowhere else.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// UTF-8 to and from the UTF-16 of the W functions. Bytes that are no UTF-8 become U+FFFD.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

// The text in a legacy code page (CP_ACP, CP_OEMCP or a number), or nothing when any character
// would not come back as itself: no best-fit stand-in such as "a" for "ä" ever reaches a program.
std::optional<std::string> toCodePage(UINT codePage, const std::string& utf8);

// Bytes of a legacy code page as UTF-8.
std::string fromCodePage(UINT codePage, const std::string& bytes);

// A line of a batch file as the command interpreter reads it, in the OEM code page, or nothing when
// that code page, or the ANSI one in which the started program receives it, cannot hold it exactly.
std::optional<std::string> batchLineBytes(const std::string& utf8);
