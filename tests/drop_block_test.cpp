// A drop's block read from its bytes: whole blocks as the shell makes them, and every way a block
// can claim more than it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "drop_block.h"

namespace {

// Puts together drop blocks byte by byte and checks that readDropBlock returns their contents, or
// nullopt when the list of names does not lie wholly inside. A block starts with five 32-bit
// words, low byte first: the offset of the names, x, y, the non-client flag and the wide flag. The
// names follow, each ended by a zero, and an empty name ends the list. Names stay raw bytes in the
// result, in UTF-16 or the ANSI code page as the wide flag says.
std::string word32(std::uint32_t value)
{
    std::string bytes;
    for (int index = 0; index < 4; ++index) bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
    return bytes;
}

// The wide flag is a whole word and not a bool, so that a case can pass 0x100, whose lowest byte
// is zero and which still has to count as set.
std::string header(std::uint32_t namesAt, std::int32_t x, std::int32_t y, bool nonClient, std::uint32_t wide)
{
    // The casts keep the bit pattern of negative coordinates: -3 is written as FD FF FF FF.
    return word32(namesAt) + word32(static_cast<std::uint32_t>(x)) + word32(static_cast<std::uint32_t>(y)) +
           word32(nonClient ? 1 : 0) + word32(wide);
}

// ASCII text as UTF-16 code units, little-endian, with each NUL kept as a zero unit.
std::string utf16(const std::string& text)
{
    std::string bytes;
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Built with a count because a plain "\0" would convert to an empty string and add no byte.
const std::string nul(1, '\0');

struct BlockCase {
    const char* what;
    std::string bytes;
    // nullopt means the block is refused. That differs from a block with an empty list of names,
    // which is valid.
    std::optional<DropBlock> expected;
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.what; }

DropBlock wideBlock(std::int32_t x, std::int32_t y, std::vector<std::string> names)
{
    DropBlock block{x, y, false, true, {}};
    // The expected names go through the same utf16 as the input, without their terminating zeros.
    for (const std::string& name : names) block.names.push_back(utf16(name));
    return block;
}

class ReadDropBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(ReadDropBlock, TakesOnlyWhatLiesInside)
{
    EXPECT_EQ(readDropBlock(GetParam().bytes), GetParam().expected);
}

// The bytes 00 61 form one character, so the search for the end must go by whole units and not by
// single bytes. The offset 0xFFFFFFF0 would wrap to 4 if 20 were added in 32 bits, so it tests the
// bounds check itself. The cut list ends in 61 00 00 00 00: the closing empty name has one of its
// two bytes, and the block is refused.
const BlockCase blockCases[] = {
    {"one wide name", header(20, 30, 40, false, 1) + utf16(std::string("C:\\a.prc") + nul + nul),
     wideBlock(30, 40, {"C:\\a.prc"})},
    {"two wide names, in order", header(20, 1, 2, false, 1) + utf16("C:\\b" + nul + "C:\\a b" + nul + nul),
     wideBlock(1, 2, {"C:\\b", "C:\\a b"})},
    {"a wide unit with a zero low byte is a character",
     header(20, 0, 0, false, 1) + std::string("\0\x61", 2) + utf16(nul + nul),
     DropBlock{0, 0, false, true, {std::string("\0\x61", 2)}}},
    {"names in the ANSI code page", header(20, 5, 6, false, 0) + "C:\\\xE4.prc" + nul + "x" + nul + nul,
     DropBlock{5, 6, false, false, {"C:\\\xE4.prc", "x"}}},
    {"any non-zero flag is set", header(20, 0, 0, true, 0x100) + utf16(std::string("a") + nul + nul),
     DropBlock{0, 0, true, true, {utf16("a")}}},
    {"negative coordinates", header(20, -3, -70000, true, 0) + "a" + nul + nul,
     DropBlock{-3, -70000, true, false, {"a"}}},
    {"no names", header(20, 0, 0, false, 1) + utf16(nul), DropBlock{0, 0, false, true, {}}},
    {"names further on, after padding", header(28, 0, 0, false, 0) + "padding!" + "a" + nul + nul,
     DropBlock{0, 0, false, false, {"a"}}},
    {"bytes after the list's end, as a rounded allocation has",
     header(20, 0, 0, false, 1) + utf16(std::string("a") + nul + nul) + "\xFF\xFF\xFF",
     wideBlock(0, 0, {"a"})},

    {"no bytes", "", std::nullopt},
    {"less than a header", header(20, 0, 0, false, 1).substr(0, 19), std::nullopt},
    {"a header alone", header(20, 0, 0, false, 1), std::nullopt},
    {"names inside the header", header(4, 0, 0, false, 0) + "a" + nul + nul, std::nullopt},
    {"names at zero", header(0, 0, 0, false, 0) + nul + nul, std::nullopt},
    {"names past the end", header(64, 0, 0, false, 1) + utf16(std::string("a") + nul + nul), std::nullopt},
    {"names offset far past the end", header(0xFFFFFFF0u, 0, 0, false, 0) + "a" + nul + nul, std::nullopt},
    {"a name with no final zero", header(20, 0, 0, false, 1) + utf16("C:\\a.prc"), std::nullopt},
    {"names with no empty one after them", header(20, 0, 0, false, 1) + utf16("a" + nul + "b" + nul),
     std::nullopt},
    {"an ANSI name with no final zero", header(20, 0, 0, false, 0) + "C:\\a.prc", std::nullopt},
    {"a wide list cut in the middle of its last unit", header(20, 0, 0, false, 1) + utf16("a" + nul) + nul,
     std::nullopt},
    {"a wide name read on a byte offset", header(21, 0, 0, false, 1) + "x" + utf16("a" + nul) + nul,
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Blocks, ReadDropBlock, testing::ValuesIn(blockCases));

}  // namespace
