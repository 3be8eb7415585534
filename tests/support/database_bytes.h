// Backup files made in a test as the organizer's tools write them: a header with the fields a case
// changes, then as much of the record list as it asks for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "database_file.h"

struct MadeDatabase {
    std::string name = "MemoDB";
    std::uint16_t attributes = 0x0008;
    std::uint32_t created = 3881941440;  // 2027-01-04 21:04 from 1904
    std::uint32_t modified = 3881941440;
    std::uint32_t backedUp = 0;
    std::string type = "DATA";
    std::string creator = "memo";
    std::uint16_t records = 2;
    // The bytes of the record list written; by default all of it.
    std::optional<std::size_t> listBytes;
};

inline void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// Version 1 and modification number 17, whatever the case.
inline std::string databaseBytes(const MadeDatabase& made)
{
    std::string bytes(databaseHeaderSize, '\0');
    bytes.replace(0, std::min<std::size_t>(made.name.size(), 32), made.name.substr(0, 32));
    putBigEndian(bytes, 32, made.attributes, 2);
    putBigEndian(bytes, 34, 1, 2);
    putBigEndian(bytes, 36, made.created, 4);
    putBigEndian(bytes, 40, made.modified, 4);
    putBigEndian(bytes, 44, made.backedUp, 4);
    putBigEndian(bytes, 48, 17, 4);
    bytes.replace(60, 4, made.type);
    bytes.replace(64, 4, made.creator);
    putBigEndian(bytes, 76, made.records, 2);
    const std::size_t entry = made.attributes & resourceDatabase ? 10 : 8;
    bytes += std::string(made.listBytes.value_or(entry * made.records), '\x01');
    return bytes;
}

// The made database with one change.
template <typename Change>
MadeDatabase madeWith(Change change)
{
    MadeDatabase made;
    change(made);
    return made;
}
