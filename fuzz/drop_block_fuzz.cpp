// Fuzzes the reader of a drop's block: any bytes, of which a block taken must be exactly what lies in
// them, and a block refused must be one whose names do not end inside it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drop_block.h"
#include "fuzz_support.h"

namespace {

std::uint32_t littleEndian(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 3])) << 24;
}

// Where the list of names ends (past its empty name), looked for by code unit from the documented
// layout; nothing when it does not end within the bytes.
std::optional<std::size_t> listEnd(std::string_view bytes, std::size_t at, std::size_t unit)
{
    bool previousWasEnd = true;
    for (; at + unit <= bytes.size(); at += unit) {
        const bool zero = bytes.substr(at, unit) == std::string(unit, '\0');
        if (zero && previousWasEnd) return at + unit;
        previousWasEnd = zero;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto block = readDropBlock(bytes);
    const bool headerFits = size >= dropHeaderSize && littleEndian(bytes, 0) >= dropHeaderSize &&
                            littleEndian(bytes, 0) <= size;
    if (!headerFits) {
        if (block) fuzzFault("a block whose names lie outside it was taken");
        return 0;
    }
    const std::size_t unit = littleEndian(bytes, 16) != 0 ? 2 : 1;
    const std::size_t namesAt = littleEndian(bytes, 0);
    const auto end = listEnd(bytes, namesAt, unit);
    if (!end) {
        if (block) fuzzFault("a block whose list does not end inside it was taken");
        return 0;
    }
    if (!block) fuzzFault("a whole block was refused");
    std::string names;
    for (const std::string& name : block->names) {
        if (name.empty() || name.size() % unit != 0) fuzzFault("a name of no whole code unit was given");
        names += name + std::string(unit, '\0');
    }
    names += std::string(unit, '\0');
    if (bytes.substr(namesAt, *end - namesAt) != names) fuzzFault("the names are not the block's own");
    if (block->x != static_cast<std::int32_t>(littleEndian(bytes, 4)) ||
        block->y != static_cast<std::int32_t>(littleEndian(bytes, 8)) ||
        block->nonClient != (littleEndian(bytes, 12) != 0) || block->wide != (unit == 2))
        fuzzFault("the header was read wrong");
    return 0;
}
