// Hexadecimal numbers in the names Dovra gives the system and reads back. Written here rather than
// through swprintf, whose formatting code would make a tenth of the program; decimal numbers go
// through std::to_string, which needs none of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Lower-case digits, padded with zeros to at least `width` of them.
inline std::wstring hexText(std::uint64_t value, std::size_t width = 1)
{
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
    return digits;
}
