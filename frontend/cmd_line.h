// What cmd makes of a line of a command file, which line 2 and every chosen name must stay within.
#pragma once

#include <cstddef>

// cmd reads no more of a line than this; the rest it runs as a command of its own.
constexpr std::size_t longestCommandLine = 8191;

// CR, LF, NUL and Ctrl-Z end or cut a line for cmd before it looks at anything else.
constexpr bool breaksLine(char c)
{
    return c == '\r' || c == '\n' || c == '\0' || c == '\x1a';
}
