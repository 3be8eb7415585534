/*
 * Turns files read from a folder, and the names of a listing, into sorted rows of text. add()
 * stores files in files_ and makes rows that refer to them by index; finish() adds the listed
 * names that no file held, so it belongs after the last add(). Both go through merge(), which
 * computes sort keys, keeps sorted_ in order and copies its rows to rows_. Selections are indexes
 * into rows_, so they hold only until the next merge.
 */
#include "backup_folder.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "message_format.h"
#include "messages.h"

namespace {

constexpr std::int64_t secondsFrom1904To1970 = 2082844800;

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters pass through untouched and the
// result depends on no locale.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// A header's time as one count for sorting: never first, then by the clock.
std::int64_t timeOrder(std::uint32_t seconds)
{
    // -1 puts never below every real time, yet above the -2 that sortKey() gives rows without a
    // header.
    if (seconds == 0) return -1;
    // With the top bit set the count is used as it is; otherwise it runs from 1970 and is shifted
    // to the 1904 scale, so 86400 becomes 2082931200.
    return seconds & 0x80000000u ? std::int64_t{seconds} : std::int64_t{seconds} + secondsFrom1904To1970;
}

std::string timeText(std::uint32_t seconds)
{
    const std::optional<ClockTime> at = databaseTime(seconds);
    return at ? dateAndMinute(*at) : text::never;
}

const char* kindWord(DatabaseKind kind)
{
    static constexpr std::array<const char*, 3> words{text::kindApplication, text::kindDatabase, text::kindClipping};
    return words[static_cast<std::size_t>(kind)];
}

const char* onOrganizerWord(OnOrganizer on)
{
    static constexpr std::array<const char*, 4> words{"", text::onOrganizerYes, text::onOrganizerNo,
                                                      text::notInThisFolder};
    return words[static_cast<std::size_t>(on)];
}

std::string fileSizeText(std::uint64_t bytes)
{
    return bytes == 1 ? std::string(text::sizeOneByte) : fill(text::sizeBytes, {{"count", groupedNumber(bytes)}});
}

using HeaderText = std::string (*)(const DatabaseHeader&);

// The columns that only a header fills, each with its text and, for numbers and times, its order.
struct HeaderColumn {
    FolderColumn column;
    HeaderText text;
    std::int64_t (*order)(const DatabaseHeader&);
};

constexpr std::array<HeaderColumn, 7> headerColumns{{
    {FolderColumn::Kind, [](const DatabaseHeader& h) -> std::string { return kindWord(databaseKind(h.attributes)); },
     nullptr},
    {FolderColumn::Type, [](const DatabaseHeader& h) { return fourCharacters(h.type); }, nullptr},
    {FolderColumn::Creator, [](const DatabaseHeader& h) { return fourCharacters(h.creator); }, nullptr},
    {FolderColumn::Records, [](const DatabaseHeader& h) { return groupedNumber(h.recordCount); },
     [](const DatabaseHeader& h) -> std::int64_t { return h.recordCount; }},
    {FolderColumn::Modified, [](const DatabaseHeader& h) { return timeText(h.modified); },
     [](const DatabaseHeader& h) { return timeOrder(h.modified); }},
    {FolderColumn::BackedUp, [](const DatabaseHeader& h) { return timeText(h.backedUp); },
     [](const DatabaseHeader& h) { return timeOrder(h.backedUp); }},
    {FolderColumn::Attributes, [](const DatabaseHeader& h) { return attributeWords(h.attributes); }, nullptr},
}};

// Null for Database, Size, File and OnOrganizer, which are not in the table; cellText() answers
// those before it looks here.
const HeaderColumn* headerColumn(FolderColumn column)
{
    const auto found = std::find_if(headerColumns.begin(), headerColumns.end(),
                                    [column](const HeaderColumn& c) { return c.column == column; });
    return found == headerColumns.end() ? nullptr : &*found;
}

}  // namespace

FolderEntry folderEntry(const std::string& fileName)
{
    // Only the last dot counts: Memo.v2.PRC is tested as .PRC.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return FolderEntry::ShownIfHeader;
    // Cut from a view, because substr() on the string itself would return a temporary and leave
    // the view dangling.
    const std::string_view extension = std::string_view(fileName).substr(dot);
    for (const char* shown : {".pdb", ".prc", ".pqa"})
        if (equalIgnoringCase(extension, shown)) return FolderEntry::Shown;
    return FolderEntry::Left;
}

std::string notReadProblem(const Failure& failure)
{
    return fill(text::fileNotRead, {{"failure", failureMessage(failure)}});
}

BackupFolder::BackupFolder(std::string folder, std::optional<DatabaseListing> listing)
    : folder_(std::move(folder)), listing_(std::move(listing))
{
    if (listing_) listed_.insert(listing_->names.begin(), listing_->names.end());
}

void BackupFolder::add(std::vector<FolderFile> files)
{
    std::vector<SortedRow> added;
    for (FolderFile& file : files) {
        // A file with a header gets a row whatever its name; without one, only the three
        // extensions keep it, shown with its problem.
        if (!file.header && folderEntry(file.fileName) != FolderEntry::Shown) continue;
        // The index the file gets at the push_back below. It stays valid when files_ reallocates,
        // as a pointer would not.
        FolderRow row{files_.size(), {}, OnOrganizer::Unknown};
        if (file.header) {
            held_.insert(file.databaseName);
            if (listing_) row.onOrganizer = listed_.count(file.databaseName) > 0 ? OnOrganizer::Yes : OnOrganizer::No;
        }
        files_.push_back(std::move(file));
        added.push_back({{}, std::move(row)});
    }
    merge(std::move(added));
}

void BackupFolder::finish()
{
    finished_ = true;
    std::vector<SortedRow> added;
    // The insertion fails for a name that a file holds and for one already added, so a name listed
    // twice gives one row. A file without a header holds no name here.
    if (listing_)
        for (const std::string& name : listing_->names)
            if (held_.insert(name).second) added.push_back({{}, {std::nullopt, name, OnOrganizer::NotInFolder}});
    merge(std::move(added));
}

// Each batch is sorted on its own and merged in, so that a folder read in many batches is not
// sorted again whole at each.
void BackupFolder::merge(std::vector<SortedRow> added)
{
    for (SortedRow& each : added) each.key = sortKey(each.row);
    // One comparison serves both the sort and std::merge, which needs sorted_ to be in this very
    // order already. Falling swaps the operands for the whole key, so ties run backwards too.
    const auto order = [this](const SortedRow& a, const SortedRow& b) {
        return falling_ ? b.key < a.key : a.key < b.key;
    };
    std::sort(added.begin(), added.end(), order);
    std::vector<SortedRow> merged;
    merged.reserve(sorted_.size() + added.size());
    std::merge(std::make_move_iterator(sorted_.begin()), std::make_move_iterator(sorted_.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(merged),
               order);
    sorted_ = std::move(merged);
    showSorted();
}

void BackupFolder::sortBy(FolderColumn column)
{
    // Must be worked out before sortColumn_ changes. Repeated clicks on one column alternate and a
    // new column starts rising; Database is the initial column, so a first click there falls.
    falling_ = column == sortColumn_ && !falling_;
    sortColumn_ = column;
    // All rows go back as one batch against an empty sorted_, since their keys and order belong to
    // the former setting.
    std::vector<SortedRow> all = std::move(sorted_);
    sorted_.clear();
    merge(std::move(all));
}

void BackupFolder::showSorted()
{
    rows_.clear();
    rows_.reserve(sorted_.size());
    for (const SortedRow& each : sorted_) rows_.push_back(each.row);
}

// Numbers and times by their value, rows without them first; texts in any letter case; ties by the
// file's name.
BackupFolder::SortKey BackupFolder::sortKey(const FolderRow& row) const
{
    const auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), lowerAscii);
        return text;
    };
    SortKey key{0, {}, lowered(cellText(row, FolderColumn::File)), row.listedName};
    const FolderFile* file = row.file ? &files_[*row.file] : nullptr;
    const HeaderColumn* rule = headerColumn(sortColumn_);
    // A row without a file counts as 0 and still precedes an empty file, because its file text is
    // empty. The File column sets neither number nor text, as key.file already holds the name.
    if (sortColumn_ == FolderColumn::Size)
        key.number = file ? static_cast<std::int64_t>(file->size) : 0;
    else if (rule && rule->order)
        key.number = file && file->header ? rule->order(*file->header) : -2;
    else if (sortColumn_ != FolderColumn::File)
        key.text = lowered(cellText(row, sortColumn_));
    return key;
}

std::string BackupFolder::cellText(const FolderRow& row, FolderColumn column) const
{
    if (column == FolderColumn::OnOrganizer) return onOrganizerWord(row.onOrganizer);
    // Each check clears the way for the next: a row may lack a file, and a file may lack a header,
    // when its problem stands in the Database cell.
    if (!row.file) return column == FolderColumn::Database ? row.listedName : std::string();
    const FolderFile& file = files_[*row.file];
    if (column == FolderColumn::File) return file.fileName;
    if (column == FolderColumn::Size) return fileSizeText(file.size);
    if (!file.header) return column == FolderColumn::Database ? file.problem : std::string();
    if (column == FolderColumn::Database) return file.databaseName;
    return headerColumn(column)->text(*file.header);
}

bool BackupFolder::greyed(const FolderRow& row) const
{
    return row.file && !files_[*row.file].header;
}

std::string BackupFolder::summary() const
{
    if (!finished_ && expected_ == 0) return fill(text::folderListing, {{"folder", folder_}});
    // The larger number is the total, so 12 files read against 10 expected give 12 and 12.
    if (!finished_)
        return fill(text::folderReading, {{"folder", folder_},
                                          {"read", groupedNumber(files_.size())},
                                          {"files", groupedNumber(std::max(expected_, files_.size()))}});
    std::uint64_t size = 0;
    std::int64_t newest = -1;
    std::uint32_t newestSeconds = 0;
    // Times are compared by timeOrder(), as raw counts may start from different years, but the raw
    // count is kept for timeText(). Never gives -1, which does not exceed the starting value, so
    // newest stays negative without a backup time.
    for (const FolderFile& file : files_) {
        size += file.size;
        if (file.header && timeOrder(file.header->backedUp) > newest) {
            newest = timeOrder(file.header->backedUp);
            newestSeconds = file.header->backedUp;
        }
    }
    const bool one = files_.size() == 1;
    if (newest < 0)
        return fill(one ? text::folderSummaryOneFileNoBackup : text::folderSummaryNoBackup,
                    {{"folder", folder_}, {"files", groupedNumber(files_.size())}, {"size", sizeText(size)}});
    return fill(one ? text::folderSummaryOneFile : text::folderSummary, {{"folder", folder_},
                                                                         {"files", groupedNumber(files_.size())},
                                                                         {"size", sizeText(size)},
                                                                         {"time", timeText(newestSeconds)}});
}

std::string BackupFolder::listingLine() const
{
    return listing_ ? listingHeading(*listing_) : std::string(text::pressListToCompare);
}

std::vector<std::string> BackupFolder::selectedPaths(const std::vector<std::size_t>& rows) const
{
    std::vector<std::string> paths;
    for (const std::size_t at : rows)
        if (at < rows_.size() && rows_[at].file)
            paths.push_back(folder_ + (folder_.ends_with('\\') ? "" : "\\") + files_[*rows_[at].file].fileName);
    return paths;
}

std::vector<std::string> BackupFolder::selectedNames(const std::vector<std::size_t>& rows) const
{
    std::vector<std::string> names;
    for (const std::size_t at : rows) {
        if (at >= rows_.size()) continue;
        const FolderRow& row = rows_[at];
        if (!row.file)
            names.push_back(row.listedName);
        else if (files_[*row.file].header)
            names.push_back(files_[*row.file].databaseName);
    }
    return names;
}

std::string groupedNumber(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so an insertion leaves the positions still to come unmoved: 1234567
    // becomes 1234,567 and then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

std::string sizeText(std::uint64_t bytes)
{
    static constexpr std::array<const char*, 3> units{text::sizeKilobytes, text::sizeMegabytes, text::sizeGigabytes};
    if (bytes < 1024) return fileSizeText(bytes);
    double amount = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // From 1023.95 on, rounding to tenths would show 1024.0: 1048550 bytes are 1023.97 kilobytes
    // and show as 1.0 in the next unit. Gigabytes have no next unit and simply grow.
    while (amount >= 1023.95 && unit + 1 < units.size()) {
        amount /= 1024;
        ++unit;
    }
    const auto tenths = static_cast<std::uint64_t>(amount * 10 + 0.5);
    return fill(units[unit], {{"count", groupedNumber(tenths / 10) + '.' + std::to_string(tenths % 10)}});
}
