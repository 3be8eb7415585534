// What an organizer's backup file (.pdb, .prc, .pqa) holds, read from its header alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ended_transfer.h"

// The fixed part every database and resource file starts with.
constexpr std::size_t databaseHeaderSize = 78;

// The attribute bits that say what a database is.
constexpr std::uint16_t resourceDatabase = 0x0001;
constexpr std::uint16_t launchableData = 0x0200;

enum class DatabaseKind { Application, Database, Clipping };

struct DatabaseHeader {
    // Up to its NUL, in the organizer's code page: only the Win32 layer can turn it into text.
    std::string nameBytes;
    std::uint16_t attributes = 0;
    std::uint16_t version = 0;
    std::uint32_t created = 0;
    std::uint32_t modified = 0;
    std::uint32_t backedUp = 0;
    std::uint32_t modificationNumber = 0;
    // Four bytes each, as stored.
    std::string type;
    std::string creator;
    std::uint16_t recordCount = 0;
};

// The header, or why the bytes are none, in a few words.
struct HeaderReading {
    std::optional<DatabaseHeader> header;
    std::string problem;
};

// Reads the header from the file's first bytes, never past them; `fileSize` is the whole file's, so
// that a record list longer than the file is told rather than followed.
HeaderReading readDatabaseHeader(std::string_view firstBytes, std::uint64_t fileSize);

DatabaseKind databaseKind(std::uint16_t attributes);

// A header's time on the organizer's clock: seconds from 1904 when the highest bit is set, from 1970
// (as some desktop tools wrote) when it is clear; nothing for 0, which means never.
std::optional<ClockTime> databaseTime(std::uint32_t seconds);

// "2027-01-04 21:04".
std::string dateAndMinute(const ClockTime& at);

// A type or creator as four characters; a byte outside printable ASCII as \xHH.
std::string fourCharacters(std::string_view bytes);

// The attributes set, as words in the order of their bits, separated by commas.
std::string attributeWords(std::uint16_t attributes);
