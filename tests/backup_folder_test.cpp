// The Backup Folder window's rows without a window: which files are rows, the rows beside a List,
// their order by each column, and the texts of the cells and the lines above them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backup_folder.h"

namespace {

using Texts = std::vector<std::string>;

// Builds the record of a file whose header was read: the header is present, the name is given both
// inside it and beside it, and the problem text stays empty. With the defaults the file has 1000
// bytes, 3 records and no backup yet, since a backup time of 0 shows as "never".
FolderFile database(const std::string& fileName, const std::string& name, std::uint64_t size = 1000,
                    std::uint16_t attributes = 0x0008, std::uint16_t records = 3, std::uint32_t backedUp = 0)
{
    DatabaseHeader header;
    header.nameBytes = name;
    header.attributes = attributes;
    header.type = "DATA";
    header.creator = "memo";
    header.recordCount = records;
    // Seconds counted from 1904, which the cells show as 2027-01-04 21:04.
    header.modified = 3881941440;
    header.backedUp = backedUp;
    return {fileName, size, header, name, {}};
}

// A file whose header could not be read. The missing header makes it no database, and the problem
// text then stands in its Database cell.
FolderFile notDatabase(const std::string& fileName, std::uint64_t size, const std::string& problem)
{
    return {fileName, size, std::nullopt, {}, problem};
}

// A List on port 3 at 09:30, which listingLine tells as "Listed on COM3 at 09:30".
DatabaseListing listing(std::vector<std::string> names) { return {3, {2027, 1, 5, 9, 30, 0}, std::move(names)}; }

// Each row's cells of the given columns, joined by "|".
Texts rowTexts(const BackupFolder& folder, std::initializer_list<FolderColumn> columns)
{
    Texts rows;
    for (const FolderRow& row : folder.rows()) {
        std::string line;
        // The bar goes in only once the line holds text, so an empty first cell would leave no bar
        // behind. Callers therefore ask first for Database or File, which are filled in the rows
        // they show. A later empty cell keeps its bar, as in "MemoDB|MemoDB.pdb|".
        for (const FolderColumn column : columns) line += (line.empty() ? "" : "|") + folder.cellText(row, column);
        rows.push_back(line);
    }
    return rows;
}

// The name alone decides here. Only the last extension counts, and it must match whole:
// "MemoDB.pdb.bak" and "archive.pdbx" are left out. A name without an extension stays undecided
// until its header has been read.
TEST(FolderEntry, TakesBackupFilesInAnyCaseAndFilesWithoutAnExtensionWhenTheyRead)
{
    const std::vector<std::pair<std::string, FolderEntry>> cases{
        {"MemoDB.pdb", FolderEntry::Shown},          {"Graffiti=20ShortCuts.PRC", FolderEntry::Shown},
        {"News.pqa", FolderEntry::Shown},            {"Web Clipping", FolderEntry::ShownIfHeader},
        {"notes.txt", FolderEntry::Left},            {"MemoDB.pdb.bak", FolderEntry::Left},
        {"a=2Fb.pdb", FolderEntry::Shown},           {"archive.pdbx", FolderEntry::Left},
    };
    for (const auto& [name, entry] : cases) EXPECT_EQ(folderEntry(name), entry) << name;
}

// One List, or none, set beside the same fixed folder, with the rows and the line above them that
// must come of it.
struct BesideCase {
    const char* what;
    std::optional<DatabaseListing> listing;
    Texts rows;  // Database|File|On the organizer, sorted by Database
    std::string listingLine;
};

// googletest calls this to name the case in its messages; without it a failure would print the
// parameter's raw bytes.
void PrintTo(const BesideCase& c, std::ostream* out) { *out << c.what; }

class BesideList : public testing::TestWithParam<BesideCase> {};

// A file is matched to the List by the name in its header, so the file "a=2Fb" answers to "a/b".
// README and notes.txt must give no row in any of the cases.
TEST_P(BesideList, SaysOfEachFileWhetherTheListNamedItAndAddsTheNamesNoFileHolds)
{
    BackupFolder folder("D:\\Pilot", GetParam().listing);
    folder.add({database("MemoDB.pdb", "MemoDB"), database("ToDoDB.pdb", "ToDoDB"),
                notDatabase("broken.pdb", 40, "too short for a header: 40 bytes"),
                // a file without an extension that is no database, and one that is not a backup file
                notDatabase("README", 10, "name not terminated"), notDatabase("notes.txt", 10, "")});
    // A second batch, whose file has no extension but does have a header. Its row must sort in
    // before those of the first batch.
    folder.add({database("a=2Fb", "a/b", 500, 0x0201)});
    // Listed names that no file holds become rows only from here on, when the folder is known to
    // be read to its end.
    folder.finish();
    EXPECT_EQ(rowTexts(folder, {FolderColumn::Database, FolderColumn::File, FolderColumn::OnOrganizer}), GetParam().rows);
    EXPECT_EQ(folder.listingLine(), GetParam().listingLine);
}

// The broken file's last cell stays empty whatever the List named, because it has no name to
// compare. Without a List that cell is empty in all rows; with a List of no names it says "no" for
// the databases.
INSTANTIATE_TEST_SUITE_P(Lists, BesideList, testing::Values(
    BesideCase{"no List yet", std::nullopt,
               {"a/b|a=2Fb|", "MemoDB|MemoDB.pdb|", "ToDoDB|ToDoDB.pdb|", "too short for a header: 40 bytes|broken.pdb|"},
               "Press List to see which of these are still on the organizer."},
    BesideCase{"in both, only in the folder, only listed", listing({"MemoDB", "AddressDB", "a/b"}),
               {"a/b|a=2Fb|yes", "AddressDB||not in this folder", "MemoDB|MemoDB.pdb|yes", "ToDoDB|ToDoDB.pdb|no",
                "too short for a header: 40 bytes|broken.pdb|"},
               "Listed on COM3 at 09:30: 3 databases"},
    // The List that broke off names nothing, as for the chooser.
    BesideCase{"a List that named nothing", listing({}),
               {"a/b|a=2Fb|no", "MemoDB|MemoDB.pdb|no", "ToDoDB|ToDoDB.pdb|no",
                "too short for a header: 40 bytes|broken.pdb|"},
               "Listed on COM3 at 09:30: 0 databases"},
    BesideCase{"the file name is not the database's name: the header is", listing({"a=2Fb", "ToDoDB.pdb"}),
               {"a/b|a=2Fb|no", "a=2Fb||not in this folder", "MemoDB|MemoDB.pdb|no", "ToDoDB|ToDoDB.pdb|no",
                "ToDoDB.pdb||not in this folder", "too short for a header: 40 bytes|broken.pdb|"},
               "Listed on COM3 at 09:30: 2 databases"}));

// While the folder is still being read, a listed name without a file may only be waiting for its
// file, so it must not yet show as "not in this folder".
TEST(BackupFolder, ListedNamesThatNoFileHoldsWaitForTheWholeFolder)
{
    BackupFolder folder("D:\\Pilot", listing({"MemoDB", "ToDoDB"}));
    EXPECT_EQ(folder.summary(), "D:\\Pilot: reading");
    folder.expect(2);
    folder.add({database("MemoDB.pdb", "MemoDB")});
    EXPECT_EQ(rowTexts(folder, {FolderColumn::Database, FolderColumn::OnOrganizer}), Texts{"MemoDB|yes"});
    EXPECT_EQ(folder.summary(), "D:\\Pilot: reading, 1 of 2 files");
    folder.add({database("ToDoDB.pdb", "ToDoDB")});
    folder.finish();
    EXPECT_EQ(rowTexts(folder, {FolderColumn::Database, FolderColumn::OnOrganizer}), (Texts{"MemoDB|yes", "ToDoDB|yes"}));
}

// A column and the order of files that its first click must give.
struct SortCase {
    FolderColumn column;
    Texts rising;  // the File column after one click; a second click gives it reversed
};

void PrintTo(const SortCase& c, std::ostream* out) { *out << "column " << static_cast<int>(c.column); }

class SortOrder : public testing::TestWithParam<SortCase> {};

TEST_P(SortOrder, RisesAtTheFirstClickAndFallsAtTheSecond)
{
    // With beta and Zulu listed, the On the organizer column has a "yes" twice, a "no" for Alpha
    // and an empty cell for the broken file.
    BackupFolder folder("C:", listing({"beta", "Zulu"}));
    // The files go in as b, a, z, x, an order that no case expects, rising or falling, so a sort
    // that did nothing would fail.
    folder.add({database("b.pdb", "beta", 20000, 0x0001, 10, 3881941440),
                database("a.pdb", "Alpha", 300, 0x0008, 9, 1000000000),
                database("z.pqa", "Zulu", 4000, 0x0201, 100, 0),
                notDatabase("x.prc", 5, "too short for a header: 5 bytes")});
    folder.finish();
    // The rows start sorted by Database, whose next click falls: another column is clicked first.
    folder.sortBy(GetParam().column == FolderColumn::Database ? FolderColumn::File : FolderColumn::Database);
    folder.sortBy(GetParam().column);
    EXPECT_EQ(rowTexts(folder, {FolderColumn::File}), GetParam().rising);
    folder.sortBy(GetParam().column);
    // Falling is the exact mirror, ties included: b.pdb and z.pqa are both on the organizer, and
    // they change places too.
    EXPECT_EQ(rowTexts(folder, {FolderColumn::File}), Texts(GetParam().rising.rbegin(), GetParam().rising.rend()));
}

// The broken file has no kind, records, backup time or attributes, and an empty cell comes first
// when rising. By Database its reason, "too short...", falls between beta and Zulu.
INSTANTIATE_TEST_SUITE_P(Columns, SortOrder, testing::Values(
    // Letter case aside; the greyed row's reason sorts as the text it shows
    SortCase{FolderColumn::Database, {"a.pdb", "b.pdb", "x.prc", "z.pqa"}},
    SortCase{FolderColumn::Kind, {"x.prc", "b.pdb", "z.pqa", "a.pdb"}},
    // by number, not by text: 9 before 10 before 100
    SortCase{FolderColumn::Records, {"x.prc", "a.pdb", "b.pdb", "z.pqa"}},
    SortCase{FolderColumn::Size, {"x.prc", "a.pdb", "z.pqa", "b.pdb"}},
    // never first, then 2001 (from 1970), then 2027 (from 1904)
    SortCase{FolderColumn::BackedUp, {"x.prc", "z.pqa", "a.pdb", "b.pdb"}},
    SortCase{FolderColumn::Attributes, {"x.prc", "a.pdb", "b.pdb", "z.pqa"}},
    SortCase{FolderColumn::File, {"a.pdb", "b.pdb", "x.prc", "z.pqa"}},
    // empty, then no, then yes; ties by file
    SortCase{FolderColumn::OnOrganizer, {"x.prc", "a.pdb", "b.pdb", "z.pqa"}}));

// Two clicks on Size make it fall, and the later batches must keep to that: 40, 30, 25, 20, 10
// gives d, c, e, b, a.
TEST(BackupFolder, FilesReadLaterTakeTheirPlaceInTheOrderShown)
{
    BackupFolder folder("C:", std::nullopt);
    folder.add({database("c.pdb", "c", 30), database("a.pdb", "a", 10)});
    folder.sortBy(FolderColumn::Size);
    folder.sortBy(FolderColumn::Size);
    folder.add({database("d.pdb", "d", 40), database("b.pdb", "b", 20)});
    folder.add({database("e.pdb", "e", 25)});
    folder.finish();
    EXPECT_EQ(rowTexts(folder, {FolderColumn::File}), (Texts{"d.pdb", "c.pdb", "e.pdb", "b.pdb", "a.pdb"}));
}

TEST(BackupFolder, SortingByAnotherColumnRisesAgain)
{
    BackupFolder folder("C:", std::nullopt);
    folder.add({database("b.pdb", "b", 1), database("a.pdb", "a", 2)});
    folder.finish();
    folder.sortBy(FolderColumn::Size);
    folder.sortBy(FolderColumn::Size);
    EXPECT_EQ(rowTexts(folder, {FolderColumn::File}), (Texts{"a.pdb", "b.pdb"}));
    // The falling direction must not carry over to the new column. If it did, this would give
    // b.pdb before a.pdb.
    folder.sortBy(FolderColumn::File);
    EXPECT_EQ(rowTexts(folder, {FolderColumn::File}), (Texts{"a.pdb", "b.pdb"}));
}

// One row with all cells filled and one for a file that is no database, the second with its reason
// in place of a name.
TEST(BackupFolder, ShowsEveryCellOfADatabaseAndOfAFileThatIsNone)
{
    BackupFolder folder("D:\\Pilot", listing({"Memo Pad"}));
    folder.add({database("Memo Pad.pdb", "Memo Pad", 1709, 0x0018, 1234, 0),
                notDatabase("x.prc", 1, "not read: Error 32: in use")});
    folder.finish();
    ASSERT_EQ(folder.rows().size(), 2u);
    const FolderRow& memo = folder.rows()[0];
    Texts cells;
    // Walks the columns by number, so the expected texts stand in the order of the enum. A column
    // added or moved there changes this list.
    for (std::size_t c = 0; c < folderColumnCount; ++c) cells.push_back(folder.cellText(memo, static_cast<FolderColumn>(c)));
    EXPECT_EQ(cells, (Texts{"Memo Pad", "database", "DATA", "memo", "1,234", "1,709 bytes", "2027-01-04 21:04", "never",
                            "backup, OK to install newer", "Memo Pad.pdb", "yes"}));
    EXPECT_FALSE(folder.greyed(memo));
    const FolderRow& broken = folder.rows()[1];
    EXPECT_TRUE(folder.greyed(broken));
    // Kind and Modified are empty without a header, but the size is known from the file itself,
    // and a single byte takes the singular.
    EXPECT_EQ(rowTexts(folder, {FolderColumn::Database, FolderColumn::Kind, FolderColumn::Size, FolderColumn::Modified})[1],
              "not read: Error 32: in use||1 byte|");
}

TEST(BackupFolder, SaysTheFoldersFilesSizeAndNewestBackup)
{
    struct Case {
        std::vector<FolderFile> files;
        std::string summary;
    };
    // Files that are no databases count in the number and the size. The newest backup stands in
    // the middle of its case, so taking the first or the last file's time would fail. 1 MB, 2 MB
    // and 150 KB make 3.146 MB, shown as 3.1.
    const std::vector<Case> cases{
        {{}, "D:\\Pilot: 0 files, 0 bytes"},
        {{notDatabase("x.pdb", 700, "name not terminated")}, "D:\\Pilot: 1 file, 700 bytes"},
        {{database("a.pdb", "a", 1024 * 1024, 8, 0, 1000000000), database("b.pdb", "b", 2 * 1024 * 1024, 8, 0, 3881941440),
          database("c.pdb", "c", 150 * 1024, 8, 0, 0)},
         "D:\\Pilot: 3 files, 3.1 MB, last backed up 2027-01-04 21:04"},
        {{database("a.pdb", "a", 1500, 8, 0, 1000000000)}, "D:\\Pilot: 1 file, 1.5 KB, last backed up 2001-09-09 01:46"},
    };
    for (const Case& c : cases) {
        BackupFolder folder("D:\\Pilot", std::nullopt);
        folder.add(c.files);
        folder.finish();
        EXPECT_EQ(folder.summary(), c.summary);
    }
}

// Paths need a file and names need a database name, so the two lists leave out different rows: the
// broken file has a path but no name, and Zeta has a name but no path.
TEST(BackupFolder, GivesTheSelectedFilesPathsAndTheSelectedDatabasesNames)
{
    BackupFolder folder("D:\\My Pilot", listing({"Zeta"}));
    folder.add({database("Memo Pad.pdb", "Memo Pad"), database("a=2Fb.pdb", "a/b"),
                notDatabase("x.prc", 1, "name not terminated")});
    folder.finish();
    // rows by Database: a/b, Memo Pad, x.prc's reason, Zeta (not in this folder)
    EXPECT_EQ(folder.selectedPaths({0, 1, 2, 3}),
              (Texts{"D:\\My Pilot\\a=2Fb.pdb", "D:\\My Pilot\\Memo Pad.pdb", "D:\\My Pilot\\x.prc"}));
    EXPECT_EQ(folder.selectedNames({0, 1, 2, 3}), (Texts{"a/b", "Memo Pad", "Zeta"}));
    // A row number past the four rows is passed over.
    EXPECT_EQ(folder.selectedNames({7}), Texts{});
}

TEST(Numbers, AreGroupedAndSizesTakeTheirUnit)
{
    const std::vector<std::pair<std::uint64_t, std::string>> grouped{
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}};
    for (const auto& [number, text] : grouped) EXPECT_EQ(groupedNumber(number), text);
    // The unit is chosen after rounding. 1048524 bytes are 1023.949 KB and show as 1,023.9 KB;
    // 1048550 bytes are 1023.975 KB, which would round to 1,024.0, so they become 1.0 MB. GB is
    // the largest unit these cases reach, even for 3,000 of them.
    const std::vector<std::pair<std::uint64_t, std::string>> sizes{
        {1, "1 byte"},        {1023, "1,023 bytes"},          {1024, "1.0 KB"},
        {1048524, "1,023.9 KB"}, {1048550, "1.0 MB"},  {5ull << 30, "5.0 GB"},          {3000ull << 30, "3,000.0 GB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(sizeText(bytes), text);
}

}  // namespace
