// Hexadecimal numbers in the names Dovra gives the system and in the texts it shows. Written here
// rather than through the C library's formatting, whose code would make a tenth of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class HexDigits { lower, upper };

// The digits of `value`, padded with zeros to at least `width` of them.
inline std::string hexText(std::uint64_t value, std::size_t width = 1, HexDigits digits = HexDigits::lower)
{
    const char* const alphabet = digits == HexDigits::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), alphabet[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}
