// A table-driven model of the code pages that Wine gives the locales Dovra is tested under, so that
// the Win32 layer's conversion code runs natively: the pairs 1252/437, 1252/850, 1251/866 and 932,
// 932 decoded as Wine decodes it (a lead byte takes the next byte with it, whatever it is).
#pragma once

#include <string>

struct CodePagePair {
    unsigned ansi;
    unsigned oem;
};

constexpr CodePagePair modelledPairs[] = {{1252, 437}, {1252, 850}, {1251, 866}, {932, 932}};

// The pair that CP_ACP and CP_OEMCP stand for from now on.
void useCodePages(CodePagePair pair);

// Whether the byte starts a character of two bytes in the code page.
bool isLeadByte(unsigned codePage, unsigned char byte);
