// Fuzzes the backup files' header reader: any bytes, given whole or as the header alone with the
// file's size, must read the same, within their bounds, and the folder's rows must take any of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup_folder.h"
#include "database_file.h"
#include "fuzz_support.h"

namespace {

// Zero is the only count that may read as no time. The year bounds fit 32 bits of seconds counted
// from 1904: about 136 years, which end in 2040.
void checkClock(std::uint32_t seconds)
{
    const std::optional<ClockTime> at = databaseTime(seconds);
    if (!at) {
        if (seconds != 0) fuzzFault("a time other than 0 read as never");
        return;
    }
    if (at->year < 1904 || at->year > 2040 || at->month < 1 || at->month > 12 || at->day < 1 || at->day > 31 ||
        at->hour < 0 || at->hour > 23 || at->minute < 0 || at->minute > 59 || at->second < 0 || at->second > 59)
        fuzzFault("a time off the clock");
    if (dateAndMinute(*at).size() != 16) fuzzFault("a time of another length");
}

void checkFourCharacters(std::string_view bytes)
{
    // Where char is signed, a byte from 0x80 up is negative and fails the first test; where it is
    // unsigned, it fails the second.
    for (const char c : fourCharacters(bytes))
        if (c < 0x20 || c > 0x7E) fuzzFault("a byte outside printable ASCII shown as it is");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const HeaderReading whole = readDatabaseHeader(bytes, size);
    // The two sides are equal when header and problem are both there or both absent; exactly one
    // of them must be.
    if (whole.header.has_value() == !whole.problem.empty()) fuzzFault("a header with a problem, or neither");
    if (!whole.header) {
        // The full size is still passed, so the header alone must be refused just as the whole
        // file was. substr takes what there is when the input is shorter.
        if (readDatabaseHeader(bytes.substr(0, databaseHeaderSize), size).header) fuzzFault("the header alone read");
    } else {
        const DatabaseHeader& header = *whole.header;
        if (size < databaseHeaderSize) fuzzFault("a header from fewer bytes than it has");
        if (header.nameBytes.size() >= 32 || header.nameBytes.find('\0') != std::string::npos)
            fuzzFault("a name without its NUL");
        // A resource entry takes 10 bytes and a record entry 8, so three of them need 30 or 24
        // bytes after the header.
        const std::size_t entry = header.attributes & resourceDatabase ? 10 : 8;
        if (databaseHeaderSize + header.recordCount * entry > size) fuzzFault("a record list past the end taken");
        const HeaderReading alone = readDatabaseHeader(bytes.substr(0, databaseHeaderSize), size);
        if (!alone.header || alone.header->nameBytes != header.nameBytes ||
            alone.header->recordCount != header.recordCount)
            fuzzFault("the header alone read otherwise");
        checkClock(header.created);
        checkClock(header.modified);
        checkClock(header.backedUp);
        checkFourCharacters(header.type);
        checkFourCharacters(header.creator);
        attributeWords(header.attributes);
    }
    BackupFolder folder("C:\\f", DatabaseListing{1, {}, {std::string(bytes.substr(0, 8))}});
    // A refused file is added as well, with an empty name and its problem.
    folder.add({FolderFile{"f.pdb", size, whole.header, whole.header ? whole.header->nameBytes : "", whole.problem}});
    folder.finish();
    // The rows are fetched anew after each sort, and the texts are dropped: the calls only have to
    // get through for every column.
    for (std::size_t column = 0; column < folderColumnCount; ++column) {
        folder.sortBy(static_cast<FolderColumn>(column));
        for (const FolderRow& row : folder.rows()) folder.cellText(row, static_cast<FolderColumn>(column));
    }
    folder.summary();
    return 0;
}
