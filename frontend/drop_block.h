// A drop's block of memory as the shell hands it over, its header and the names after it, read
// without trusting any offset or end that the block claims.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DropBlock {
    // Where the files were let go: in the client area, or on the screen when nonClient.
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool nonClient = false;
    // The names' code units are UTF-16, little-endian; else bytes of the ANSI code page.
    bool wide = false;
    // Each name's code units as bytes in the block's encoding, without its terminator, in order.
    std::vector<std::string> names;

    friend bool operator==(const DropBlock&, const DropBlock&) = default;
};

// The size of the block's header: the names' offset, the point, and the two flags, 32 bits each.
constexpr std::size_t dropHeaderSize = 20;

// The block when everything in it lies within its bytes: the names' offset at or past the header and
// inside the block, every name ended by a zero code unit, and the list ended by an empty name, all
// before the block's end. Anything after that end is left alone. Nothing otherwise: the system's own
// reader would go past the end of such a block.
std::optional<DropBlock> readDropBlock(std::string_view bytes);
