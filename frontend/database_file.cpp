#include "database_file.h"

#include <array>

#include "clock_text.h"
#include "hex_text.h"
#include "message_format.h"
#include "messages.h"

namespace {

constexpr std::size_t nameSize = 32;
constexpr std::size_t recordEntrySize = 8;
constexpr std::size_t resourceEntrySize = 10;
// From 1904-01-01 to 1970-01-01.
constexpr std::int64_t secondsFrom1904To1970 = 2082844800;

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t bigEndian16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bigEndian(bytes, at, 2));
}

// The proleptic Gregorian date of a day counted from 1970-01-01.
ClockTime dateOfDay(std::int64_t day)
{
    day += 719468;
    const std::int64_t era = (day >= 0 ? day : day - 146096) / 146097;
    const std::int64_t dayOfEra = day - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    ClockTime at;
    at.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    at.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    at.year = static_cast<int>(yearOfEra + era * 400 + (at.month <= 2 ? 1 : 0));
    return at;
}

struct AttributeWord {
    std::uint16_t bit;
    const char* word;
};

constexpr std::array<AttributeWord, 9> attributeTable{{
    {resourceDatabase, text::attributeResource},
    {0x0002, text::attributeReadOnly},
    {0x0008, text::attributeBackup},
    {0x0010, text::attributeInstallNewer},
    {0x0020, text::attributeResetAfterInstall},
    {0x0040, text::attributeCopyPrevented},
    {0x0100, text::attributeHidden},
    {launchableData, text::attributeLaunchableData},
    {0x8000, text::attributeOpen},
}};

}  // namespace

HeaderReading readDatabaseHeader(std::string_view firstBytes, std::uint64_t fileSize)
{
    const std::uint64_t have = std::min<std::uint64_t>(firstBytes.size(), fileSize);
    if (have < databaseHeaderSize) return {std::nullopt, fill(text::headerTooShort, {{"size", std::to_string(have)}})};
    const std::size_t nameEnd = firstBytes.substr(0, nameSize).find('\0');
    if (nameEnd == std::string_view::npos) return {std::nullopt, text::nameNotTerminated};
    DatabaseHeader header;
    header.nameBytes = std::string(firstBytes.substr(0, nameEnd));
    header.attributes = bigEndian16(firstBytes, 32);
    header.version = bigEndian16(firstBytes, 34);
    header.created = bigEndian(firstBytes, 36, 4);
    header.modified = bigEndian(firstBytes, 40, 4);
    header.backedUp = bigEndian(firstBytes, 44, 4);
    header.modificationNumber = bigEndian(firstBytes, 48, 4);
    header.type = std::string(firstBytes.substr(60, 4));
    header.creator = std::string(firstBytes.substr(64, 4));
    header.recordCount = bigEndian16(firstBytes, 76);
    const std::size_t entrySize = header.attributes & resourceDatabase ? resourceEntrySize : recordEntrySize;
    if (databaseHeaderSize + std::uint64_t{header.recordCount} * entrySize > fileSize)
        return {std::nullopt, text::recordListPastEnd};
    return {std::move(header), {}};
}

DatabaseKind databaseKind(std::uint16_t attributes)
{
    if (attributes & launchableData) return DatabaseKind::Clipping;
    return attributes & resourceDatabase ? DatabaseKind::Application : DatabaseKind::Database;
}

std::optional<ClockTime> databaseTime(std::uint32_t seconds)
{
    if (seconds == 0) return std::nullopt;
    const std::int64_t from1970 = seconds & 0x80000000u ? std::int64_t{seconds} - secondsFrom1904To1970 : seconds;
    const std::int64_t day = from1970 >= 0 ? from1970 / 86400 : (from1970 - 86399) / 86400;
    const std::int64_t second = from1970 - day * 86400;
    ClockTime at = dateOfDay(day);
    at.hour = static_cast<int>(second / 3600);
    at.minute = static_cast<int>(second / 60 % 60);
    at.second = static_cast<int>(second % 60);
    return at;
}

std::string dateAndMinute(const ClockTime& at)
{
    return fill(text::dateAndMinute, {{"year", std::to_string(at.year)},
                                      {"month", twoDigits(at.month)},
                                      {"day", twoDigits(at.day)},
                                      {"time", hourAndMinute(at)}});
}

std::string fourCharacters(std::string_view bytes)
{
    std::string characters;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F) {
            characters += byte;
            continue;
        }
        characters += "\\x";
        characters += hexText(c, 2, HexDigits::upper);
    }
    return characters;
}

std::string attributeWords(std::uint16_t attributes)
{
    std::string words;
    for (const AttributeWord& row : attributeTable) {
        if (!(attributes & row.bit)) continue;
        if (!words.empty()) words += text::attributeSeparator;
        words += row.word;
    }
    return words;
}
