#include "drop_block.h"

namespace {

std::uint32_t word32At(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t index = 4; index-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

// The names from the offset on, each as the bytes of its code units; nothing when the list's end is
// not within the bytes.
std::optional<std::vector<std::string>> namesFrom(std::string_view bytes, std::size_t offset, std::size_t unit)
{
    std::vector<std::string> names;
    std::string name;
    for (std::size_t at = offset; bytes.size() - at >= unit; at += unit) {
        const std::string_view code = bytes.substr(at, unit);
        if (code.find_first_not_of('\0') != std::string_view::npos) {
            name += code;
            continue;
        }
        if (name.empty()) return names;
        names.push_back(std::move(name));
        name.clear();
    }
    return std::nullopt;
}

}  // namespace

std::optional<DropBlock> readDropBlock(std::string_view bytes)
{
    if (bytes.size() < dropHeaderSize) return std::nullopt;
    const std::uint32_t namesAt = word32At(bytes, 0);
    if (namesAt < dropHeaderSize || namesAt > bytes.size()) return std::nullopt;
    DropBlock block;
    block.x = static_cast<std::int32_t>(word32At(bytes, 4));
    block.y = static_cast<std::int32_t>(word32At(bytes, 8));
    block.nonClient = word32At(bytes, 12) != 0;
    block.wide = word32At(bytes, 16) != 0;
    auto names = namesFrom(bytes, namesAt, block.wide ? 2 : 1);
    if (!names) return std::nullopt;
    block.names = std::move(*names);
    return block;
}
