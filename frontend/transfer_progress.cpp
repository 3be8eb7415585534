#include "transfer_progress.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "command_line.h"
#include "messages.h"

namespace {

// How an operation's pilot-xfer tells its items, and what it has a total of.
enum Printing { Nothing, Backups, Installs, Restores, Merges, Fetches, Deletes, Listing };
enum class TotalFrom { None, Names, FolderFiles, Listed };

struct OperationItems {
    const char* operation;
    Printing printing;
    ItemUnit unit;
    TotalFrom total;
};

constexpr OperationItems operationItems[] = {
    {text::caption::Backup, Backups, ItemUnit::Databases, TotalFrom::Listed},
    {text::caption::Restore, Restores, ItemUnit::Files, TotalFrom::FolderFiles},
    {text::caption::Update, Backups, ItemUnit::Databases, TotalFrom::Listed},
    {text::caption::Sync, Backups, ItemUnit::Databases, TotalFrom::Listed},
    {text::caption::Install, Installs, ItemUnit::Files, TotalFrom::Names},
    {text::caption::Merge, Merges, ItemUnit::Files, TotalFrom::Names},
    {text::caption::Fetch, Fetches, ItemUnit::Databases, TotalFrom::Names},
    {text::caption::Delete, Deletes, ItemUnit::Databases, TotalFrom::Names},
    {text::caption::List, Listing, ItemUnit::Databases, TotalFrom::None},
    {text::caption::Purge, Nothing, ItemUnit::Databases, TotalFrom::None},
};

const OperationItems& itemsOf(const std::string& operation)
{
    const auto found = std::find_if(std::begin(operationItems), std::end(operationItems),
                                    [&](const OperationItems& row) { return operation == row.operation; });
    return found == std::end(operationItems) ? operationItems[std::size(operationItems) - 1] : *found;
}

enum class LineKind {
    Item,
    NumberedItem,  // its number counts from the first database
    // A failure that breaks the begun line of the same database, or an item of its own after any
    // other line
    Failure,
    ListStart,
    ListEnd,
};

struct ItemLine {
    Printing printing;
    std::string_view start;  // after the line's leading blanks
    LineKind kind;
    // The words after which the item's name comes, or nothing when it is the quoted one after the
    // bracketed tags
    std::string_view nameAfter;
};

// pilot-xfer 0.12's lines, each the start of an item of its operation.
constexpr ItemLine itemLines[] = {
    // A database begun by Backup, Update or Sync: `[+][23  ][crid] Backing up 'Name'`, the rest of
    // the line only once it is on disk. The word differs between builds (Synchronizing, the older
    // Syncronizing), so only the tag is read; its number is where the count starts when the first
    // lines scrolled out.
    {Backups, "[+][", LineKind::NumberedItem, {}},
    // One of the organizer's own files, `[-][skip][crid] Skipping OS file 'Name'.`
    {Backups, "[-][skip]", LineKind::Item, {}},
    // Unchanged since the last backup: `[-][unch] Unchanged, skipping <path>`, the path unquoted.
    {Backups, "[-][unch]", LineKind::Item, "skipping "},
    // Named by the exclude list.
    {Backups, "[-][excl]", LineKind::Item, {}},
    // One that is not to be saved.
    {Backups, "[-][unsv]", LineKind::Item, {}},
    // `[-][fail][crid] Failed, unable to retrieve 'Name' from the ...`, which breaks the line that
    // began the same database.
    {Backups, "[-][fail]", LineKind::Failure, {}},
    // `   Installing 'game.prc'... `, the line then rewritten with carriage returns as it goes.
    {Installs, "Installing ", LineKind::Item, "Installing "},
    // `Restoring <path>...`
    {Restores, "Restoring ", LineKind::Item, "Restoring "},
    // `Merging <path>...`
    {Merges, "Merging ", LineKind::Item, "Merging "},
    // `   Fetching Name.pdb...`
    {Fetches, "Fetching ", LineKind::Item, "Fetching "},
    // `Deleting 'Name'...`
    {Deletes, "Deleting ", LineKind::Item, "Deleting "},
    // A List's names come one a line between these two, as the chooser reads them.
    {Listing, listingStart, LineKind::ListStart, {}},
    {Listing, listingEnd, LineKind::ListEnd, {}},
};

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the console shows of a line rewritten with carriage returns is its last writing.
std::string_view lastWriting(std::string_view line)
{
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t cr = line.rfind('\r');
    return cr == std::string_view::npos ? line : line.substr(cr + 1);
}

std::string_view afterTags(std::string_view text)
{
    while (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return {};
        text.remove_prefix(close + 1);
    }
    return text;
}

std::string_view baseName(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The quoted name when there is one, else the path or name up to pilot-xfer's "...".
std::string itemName(std::string_view line, const ItemLine& row)
{
    std::string_view rest = line;
    if (row.nameAfter.empty()) {
        rest = afterTags(rest);
    } else {
        const std::size_t at = rest.find(row.nameAfter);
        rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + row.nameAfter.size());
    }
    const std::size_t open = rest.find('\'');
    const std::size_t close = rest.rfind('\'');
    if (open != std::string_view::npos && close > open) return std::string(rest.substr(open + 1, close - open - 1));
    return std::string(baseName(trimmed(rest.substr(0, rest.find("...")))));
}

// The number in `[+][23  ]`, or 0.
std::size_t numberOf(std::string_view line, std::string_view start)
{
    line.remove_prefix(start.size());
    line = trimmed(line.substr(0, line.find(']')));
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    return error == std::errc() && end == line.data() + line.size() ? number : 0;
}

const ItemLine* rowOf(int printing, std::string_view line)
{
    for (const ItemLine& row : itemLines)
        if (row.printing == printing && line.starts_with(row.start)) return &row;
    return nullptr;
}

// The names that follow line 2's port, exclude list and flag, as the C runtime gives them to
// pilot-xfer, and the exclude list's name.
struct CommandNames {
    std::vector<std::string> names;
    std::optional<std::string> excludeList;
};

CommandNames commandNames(const std::string& commandLine)
{
    std::vector<std::string> arguments = commandArguments(commandLine);
    CommandNames command;
    std::size_t at = 0;
    if (at < arguments.size() && arguments[at] == "-p") at += 2;
    if (at + 1 < arguments.size() && arguments[at] == "-e") {
        command.excludeList = arguments[at + 1];
        at += 2;
    }
    ++at;  // the operation's flag
    if (at < arguments.size())
        command.names.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at), arguments.end());
    return command;
}

std::optional<ItemTotal> listedTotal(const CommandNames& command, const DatabaseListing* listing,
                                     const TransferFacts& facts)
{
    if (!listing) return std::nullopt;
    std::set<std::string> excluded;
    if (command.excludeList)
        if (const auto lines = facts.linesOf(*command.excludeList))
            for (const std::string& line : *lines) excluded.emplace(trimmed(lastWriting(line)));
    const auto kept = std::count_if(listing->names.begin(), listing->names.end(),
                                    [&](const std::string& name) { return !excluded.contains(name); });
    return ItemTotal{static_cast<std::size_t>(kept), true};
}

}  // namespace

NewConsoleLines::Lines NewConsoleLines::next(std::string_view text)
{
    const std::size_t lastBreak = text.rfind('\n');
    const std::size_t completeEnd = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    std::size_t from = 0;
    const std::size_t length = lastLine_.size();
    const auto lineAt = [&](std::size_t start) {
        return text.substr(start, length) == lastLine_ && (start == 0 || text[start - 1] == '\n');
    };
    if (length > 0 && end_ >= length && end_ <= completeEnd && lineAt(end_ - length)) {
        from = end_;
    } else if (length > 0 && completeEnd >= length) {
        // The oldest lines went: the newest line like the last one taken is that one. Searched from
        // the end, so that the work is the new lines'.
        for (std::size_t start = completeEnd - length;; --start) {
            start = text.rfind(lastLine_, start);
            if (start == std::string_view::npos) break;
            if (lineAt(start)) {
                from = start + length;
                break;
            }
            if (start == 0) break;
        }
    }
    if (completeEnd > 0) {
        const std::size_t previousBreak = completeEnd >= 2 ? text.rfind('\n', completeEnd - 2) : std::string_view::npos;
        const std::size_t lastStart = previousBreak == std::string_view::npos ? 0 : previousBreak + 1;
        lastLine_.assign(text.substr(lastStart, completeEnd - lastStart));
    }
    end_ = completeEnd;
    return {text.substr(from, completeEnd - from), text.substr(completeEnd)};
}

ItemCounter::ItemCounter(const std::string& operation)
    : printing_(itemsOf(operation).printing), counts_(printing_ != Nothing), unit_(itemsOf(operation).unit)
{
}

void ItemCounter::feed(std::string_view complete, std::string_view unfinished)
{
    while (!complete.empty()) {
        const std::size_t end = std::min(complete.find('\n'), complete.size());
        take(taken_, complete.substr(0, end));
        complete.remove_prefix(std::min(end + 1, complete.size()));
    }
    shown_ = taken_;
    take(shown_, unfinished);
}

void ItemCounter::take(State& state, std::string_view line) const
{
    line = trimmed(lastWriting(line));
    if (line.empty()) return;
    const ItemLine* row = rowOf(printing_, line);
    const bool wasOpen = std::exchange(state.begunLineOpen, false);
    if (!row) {
        if (state.listing) {
            ++state.count;
            state.item.assign(line);
        }
        return;
    }
    switch (row->kind) {
    case LineKind::ListStart: state.listing = true; return;
    case LineKind::ListEnd: state.listing = false; return;
    case LineKind::Failure:
        if (wasOpen) return;
        break;
    case LineKind::NumberedItem:
        state.count = std::max(state.count + 1, numberOf(line, row->start)) - 1;
        state.begunLineOpen = line.ends_with('\'');
        break;
    case LineKind::Item: break;
    }
    ++state.count;
    state.item = itemName(line, *row);
}

std::optional<ItemTotal> itemTotal(const TransferStart& start, const ListedDatabases& listed,
                                   const TransferFacts& facts)
{
    const CommandNames command = commandNames(start.commandLine);
    switch (itemsOf(start.operation).total) {
    case TotalFrom::None: return std::nullopt;
    case TotalFrom::Names: return ItemTotal{command.names.size(), false};
    case TotalFrom::FolderFiles: {
        if (command.names.size() != 1) return std::nullopt;
        const auto files = facts.databaseFilesIn(command.names.front());
        if (!files) return std::nullopt;
        return ItemTotal{*files, false};
    }
    case TotalFrom::Listed: return listedTotal(command, listed.newestInRamOn(start.port), facts);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> millisecondsLeft(const ItemTimes& times, std::size_t total, std::uint64_t runningMs,
                                              std::uint64_t now)
{
    constexpr std::size_t fewestItems = 3;
    constexpr std::uint64_t shortestRunMs = 15'000;
    if (times.count < times.firstCount + fewestItems || runningMs < shortestRunMs) return std::nullopt;
    const std::uint64_t perItem = (times.lastAt - times.firstAt) / (times.count - times.firstCount);
    const std::uint64_t inHand = now - times.lastAt;
    const std::uint64_t later = total > times.count ? (total - times.count) * perItem : 0;
    return later + (perItem > inHand ? perItem - inHand : 0);
}

int minutesLeft(std::uint64_t milliseconds)
{
    constexpr std::uint64_t minute = 60'000;
    if (milliseconds < 2 * minute) return static_cast<int>(milliseconds / minute);
    return static_cast<int>((milliseconds + minute / 2) / minute);
}

int SteadyMinutes::next(int minutes)
{
    if (said_) minutes = std::clamp(minutes, *said_ - 1, *said_ + 1);
    said_ = minutes;
    return minutes;
}
