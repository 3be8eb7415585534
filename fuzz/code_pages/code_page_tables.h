// The decoded tables of the code-page model, made by make_tables.py.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

struct SingleBytePage {
    unsigned codePage;
    char16_t units[256];  // for 932, the bytes alone: a lead byte with nothing after it
};

extern const SingleBytePage singleBytePages[];
extern const std::size_t singleBytePageCount;

extern const unsigned char leadBytes932[];
extern const std::size_t leadByteCount932;
// A row per lead byte, in the order of leadBytes932, indexed by the byte after it.
extern const char16_t pairs932[][256];
// Pairs that decode to a character the encoder writes as another pair.
extern const std::uint16_t notEncodedPairs932[];
extern const std::size_t notEncodedPairCount932;
