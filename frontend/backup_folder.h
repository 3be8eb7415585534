// The Backup Folder window's rows without a window: each backup file as its header reads, set beside
// the newest List, sorted by a column, and the texts of its cells and of the line above them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "database_file.h"
#include "failure.h"
#include "listed_databases.h"

// The files of a folder that are rows: every .pdb, .prc and .pqa (in any letter case), and a file
// without an extension when its header reads, as pilot-xfer names a clipping.
enum class FolderEntry { Shown, ShownIfHeader, Left };
FolderEntry folderEntry(const std::string& fileName);

// One file as the reader found it.
struct FolderFile {
    std::string fileName;  // UTF-8, without the folder
    std::uint64_t size = 0;
    std::optional<DatabaseHeader> header;
    // The header's name as text, decoded from the organizer's code page by the layer that read it.
    std::string databaseName;
    // Why there is no header: the reader's words, or the system's failure to read the file.
    std::string problem;
};

// Why a file the system would not let be read shows no header: "not read: Error 32: ...".
std::string notReadProblem(const Failure& failure);

enum class FolderColumn {
    Database,
    Kind,
    Type,
    Creator,
    Records,
    Size,
    Modified,
    BackedUp,
    Attributes,
    File,
    OnOrganizer
};
constexpr std::size_t folderColumnCount = 11;

enum class OnOrganizer { Unknown, Yes, No, NotInFolder };

struct FolderRow {
    // The file's index in BackupFolder::files(), or nothing for a listed name that no file holds.
    std::optional<std::size_t> file;
    std::string listedName;
    OnOrganizer onOrganizer = OnOrganizer::Unknown;
};

class BackupFolder {
public:
    // `listing` is the newest List of the session, or nothing before one.
    BackupFolder(std::string folder, std::optional<DatabaseListing> listing);

    // Files are added as they are read; `total` is how many the folder has to read, once listed.
    void expect(std::size_t total) { expected_ = total; }
    void add(std::vector<FolderFile> files);
    // Every file read: the listed names that no file holds become rows.
    void finish();

    // A click on a column's header: sorted by it, rising, and a second click on it falls.
    void sortBy(FolderColumn column);

    const std::vector<FolderFile>& files() const { return files_; }
    const std::vector<FolderRow>& rows() const { return rows_; }
    const std::optional<DatabaseListing>& listing() const { return listing_; }
    bool finished() const { return finished_; }
    FolderColumn sortColumn() const { return sortColumn_; }
    bool falling() const { return falling_; }

    std::string cellText(const FolderRow& row, FolderColumn column) const;
    // A file whose header did not read is shown greyed.
    bool greyed(const FolderRow& row) const;
    // The line above the list, and the one below it (the List the rows are set beside).
    std::string summary() const;
    std::string listingLine() const;

    // What Install Selected and Fetch Selected put in their fields: the files' full paths, the
    // databases' names; rows without them add nothing.
    std::vector<std::string> selectedPaths(const std::vector<std::size_t>& rows) const;
    std::vector<std::string> selectedNames(const std::vector<std::size_t>& rows) const;

private:
    // What a row sorts by in the column sorted by.
    struct SortKey {
        std::int64_t number;
        std::string text;
        // Ties go by the file, and among the names no file holds by the name: no two rows are alike.
        std::string file;
        std::string name;
        friend auto operator<=>(const SortKey&, const SortKey&) = default;
    };
    struct SortedRow {
        SortKey key;
        FolderRow row;
    };

    void merge(std::vector<SortedRow> added);
    void showSorted();
    SortKey sortKey(const FolderRow& row) const;

    std::string folder_;
    std::optional<DatabaseListing> listing_;
    std::vector<FolderFile> files_;
    std::vector<FolderRow> rows_;
    std::vector<SortedRow> sorted_;
    std::set<std::string> listed_;
    // The names the files read so far hold.
    std::set<std::string> held_;
    std::size_t expected_ = 0;
    bool finished_ = false;
    FolderColumn sortColumn_ = FolderColumn::Database;
    bool falling_ = false;
};

// "1,200".
std::string groupedNumber(std::uint64_t number);
// A folder's size: "512 bytes", "3.1 MB".
std::string sizeText(std::uint64_t bytes);
