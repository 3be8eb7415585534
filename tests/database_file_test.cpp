// The header reader on small files made here: every kind, name, attribute, time and broken file.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "database_bytes.h"
#include "database_file.h"

namespace {

// Builds small database files in memory with databaseBytes, reads them back with
// readDatabaseHeader and compares either the problem text or every field of the header. Each
// HeaderCase pairs the bytes with a problem or with an Expected, whose defaults describe the
// unmodified file that databaseBytes({}) makes. A case therefore spells out fields only as far as
// the last one it changes. A separate test hands the reader fewer bytes than the stated file size,
// to show that the two are judged apart.
struct Expected {
    std::string name;
    DatabaseKind kind = DatabaseKind::Database;
    std::string type = "DATA";
    std::string creator = "memo";
    std::string attributes = "backup";
    std::string created = "2027-01-04 21:04";
    std::string backedUp = "never";
    std::uint16_t records = 2;
};

struct HeaderCase {
    // Also the text PrintTo shows, so a failing case is named by it and not by a dump of the
    // struct.
    const char* what;
    std::string bytes;
    // The problem, or empty with the header's fields in `expected`.
    std::string problem;
    Expected expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeaderCase.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.what; }

// databaseTime has no value for a time that was not set, and this turns that into a word, so the
// table can hold plain strings for both times. Seconds are dropped: a time ending in 23:59:59
// reads 23:59.
std::string timeOrNever(std::uint32_t seconds)
{
    const std::optional<ClockTime> at = databaseTime(seconds);
    return at ? dateAndMinute(*at) : "never";
}

class Header : public testing::TestWithParam<HeaderCase> {};

TEST_P(Header, ReadsWhatTheFileIsOrSaysWhyNot)
{
    const HeaderCase& c = GetParam();
    // The second argument is the size of the whole file. Here it equals the bytes given, so a list
    // cut short in the bytes is also short by size.
    const HeaderReading reading = readDatabaseHeader(c.bytes, c.bytes.size());
    EXPECT_EQ(reading.problem, c.problem);
    // Problem and header exclude each other. ASSERT leaves the test on a mismatch, so the field
    // checks never run on a header that was not expected.
    ASSERT_EQ(reading.header.has_value(), c.problem.empty());
    // A case with a problem ends here, which is why its Expected can stay {}.
    if (!reading.header) return;
    const DatabaseHeader& header = *reading.header;
    // The name is compared as raw bytes, with no conversion from its code page.
    EXPECT_EQ(header.nameBytes, c.expected.name);
    EXPECT_EQ(databaseKind(header.attributes), c.expected.kind);
    EXPECT_EQ(fourCharacters(header.type), c.expected.type);
    EXPECT_EQ(fourCharacters(header.creator), c.expected.creator);
    EXPECT_EQ(attributeWords(header.attributes), c.expected.attributes);
    EXPECT_EQ(timeOrNever(header.created), c.expected.created);
    EXPECT_EQ(timeOrNever(header.backedUp), c.expected.backedUp);
    EXPECT_EQ(header.recordCount, c.expected.records);
    // No case changes the version or the modification number, so these two are the values
    // databaseBytes writes by default.
    EXPECT_EQ(header.version, 1);
    EXPECT_EQ(header.modificationNumber, 17u);
}

// The longest name that fits: 31 bytes and the NUL fill a field of 32. One more byte, as in
// name32, leaves no terminator, and the file is refused.
const std::string name31(31, 'N');
const std::string name32(32, 'N');

// List sizes follow from the entry size. Three records need 3 * 8 = 24 bytes, so 23 are one short;
// two resources need 2 * 10 = 20, so 16 are short although they would hold two 8-byte entries. A
// time with the highest bit clear counts from 1970, with it set from 1904: 3881606399 less the
// 2082844800 seconds between the two is 1798761599, the last second of 2026.
INSTANTIATE_TEST_SUITE_P(Files, Header, testing::Values(
    HeaderCase{"a database", databaseBytes({}), "", {"MemoDB"}},
    HeaderCase{"an application, whose record list has 10-byte entries",
               databaseBytes(madeWith([](MadeDatabase& m) { m.name = "Graffiti ShortCuts"; m.attributes = 0x0001; m.type = "appl"; m.creator = "graf"; })),
               "", {"Graffiti ShortCuts", DatabaseKind::Application, "appl", "graf", "resource"}},
    HeaderCase{"a clipping", databaseBytes(madeWith([](MadeDatabase& m) { m.attributes = 0x0201; m.type = "pqa "; })),
               "", {"MemoDB", DatabaseKind::Clipping, "pqa ", "memo", "resource, launchable data"}},
    HeaderCase{"a name of 31 bytes", databaseBytes(madeWith([](MadeDatabase& m) { m.name = name31; })), "", {name31}},
    HeaderCase{"a name of 32 bytes has no room for its NUL", databaseBytes(madeWith([](MadeDatabase& m) { m.name = name32; })),
               "name not terminated", {}},
    HeaderCase{"every attribute", databaseBytes(madeWith([](MadeDatabase& m) { m.attributes = 0x837A; m.records = 0; })), "",
               {"MemoDB", DatabaseKind::Clipping, "DATA", "memo",
                "read-only, backup, OK to install newer, reset after install, copy-prevented, hidden, launchable data, open",
                "2027-01-04 21:04", "never", 0}},
    HeaderCase{"times from 1970 where the highest bit is clear",
               databaseBytes(madeWith([](MadeDatabase& m) { m.created = 1000000000; m.backedUp = 0x7FFFFFFF; })), "",
               {"MemoDB", DatabaseKind::Database, "DATA", "memo", "backup", "2001-09-09 01:46", "2038-01-19 03:14"}},
    HeaderCase{"times from 1904 at both ends of the highest bit",
               databaseBytes(madeWith([](MadeDatabase& m) { m.created = 0x80000000; m.backedUp = 0xFFFFFFFF; })), "",
               {"MemoDB", DatabaseKind::Database, "DATA", "memo", "backup", "1972-01-19 03:14", "2040-02-06 06:28"}},
    HeaderCase{"a time that turns the year", databaseBytes(madeWith([](MadeDatabase& m) { m.backedUp = 3881606399; })), "",
               {"MemoDB", DatabaseKind::Database, "DATA", "memo", "backup", "2027-01-04 21:04", "2026-12-31 23:59"}},
    HeaderCase{"type and creator outside printable ASCII",
               databaseBytes(madeWith([](MadeDatabase& m) { m.type = std::string("\0\x1F\x7F\xFF", 4); m.creator = "a b\\"; })), "",
               {"MemoDB", DatabaseKind::Database, "\\x00\\x1F\\x7F\\xFF", "a b\\"}},
    HeaderCase{"a record list shorter than its count", databaseBytes(madeWith([](MadeDatabase& m) { m.records = 3; m.listBytes = 23; })),
               "record list runs past the end", {}},
    HeaderCase{"a resource list counted in 8-byte entries is short",
               databaseBytes(madeWith([](MadeDatabase& m) { m.attributes = 0x0001; m.records = 2; m.listBytes = 16; })),
               "record list runs past the end", {}},
    HeaderCase{"no record at all", databaseBytes(madeWith([](MadeDatabase& m) { m.records = 0; })), "",
               {"MemoDB", DatabaseKind::Database, "DATA", "memo", "backup", "2027-01-04 21:04", "never", 0}},
    HeaderCase{"an empty file", "", "too short for a header: 0 bytes", {}},
    HeaderCase{"40 bytes", databaseBytes({}).substr(0, 40), "too short for a header: 40 bytes", {}},
    HeaderCase{"77 bytes", databaseBytes({}).substr(0, 77), "too short for a header: 77 bytes", {}},
    HeaderCase{"78 bytes of a header without records", databaseBytes(madeWith([](MadeDatabase& m) { m.records = 0; })).substr(0, 78), "",
               {"MemoDB", DatabaseKind::Database, "DATA", "memo", "backup", "2027-01-04 21:04", "never", 0}},
    // The name stays in the organizer's code page: ä in Windows-1252, and 表示 in Shift-JIS, whose
    // second byte of 表 is the backslash's.
    HeaderCase{"a name in Windows-1252", databaseBytes(madeWith([](MadeDatabase& m) { m.name = "Adressen M\xE4rz"; })), "",
               {"Adressen M\xE4rz"}},
    HeaderCase{"a name in Shift-JIS", databaseBytes(madeWith([](MadeDatabase& m) { m.name = "\x95\x5C\x8E\xA6"; })), "",
               {"\x95\x5C\x8E\xA6"}}));

TEST(Header, NeverReadsPastTheBytesItIsGivenNorFollowsTheFilesSize)
{
    // The header claims 500 records while no list follows it, so the outcome depends on the size
    // passed in.
    const std::string bytes = databaseBytes(madeWith([](MadeDatabase& m) { m.records = 500; m.listBytes = 0; }));
    // The reader is given only the header, as the folder's reader gives it; the file is larger.
    const std::string_view header(bytes.data(), databaseHeaderSize);
    // 500 entries of 8 bytes need exactly 4000 bytes after the header. That size passes and one
    // byte less fails, although the reader is given the same header bytes both times.
    EXPECT_EQ(readDatabaseHeader(header, databaseHeaderSize + 4000).problem, "");
    EXPECT_EQ(readDatabaseHeader(header, databaseHeaderSize + 3999).problem, "record list runs past the end");
    // Fewer bytes than the file has are all the reader may look at.
    EXPECT_EQ(readDatabaseHeader(header.substr(0, 50), 1000000).problem, "too short for a header: 50 bytes");
}

}  // namespace
