/*
 * Finds the database names in the console text of a List and keeps the results per session.
 * Everything rests on one search for a start line and an end line: listedNameLines gives the range
 * between them, which wholeList uses to judge a transfer and listedDatabases to copy the names
 * out. transferEnded files each List as either newest or unfinished, and the heading functions at
 * the end turn those two records into text for the chooser.
 */
#include "listed_databases.h"

#include <algorithm>

#include "clock_text.h"
#include "console_lines.h"
#include "field_rules.h"
#include "message_format.h"
#include "messages.h"

namespace {

// pilot-xfer's first line when ROM's databases are listed too.
constexpr std::string_view romToo = " and ROM";
constexpr std::string_view listEndStart = "List complete. ";
constexpr std::string_view listEndFinish = " files found.";

// Strips spaces only, so a tab stays part of the line. The result is a view into the caller's
// text.
std::string_view trimmedLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// "List complete. N files found." and nothing else: a database may be named "List complete. 2".
bool isListEnd(std::string_view line)
{
    // The two constants share a space, so "List complete. files found." (27 characters) matches
    // both although their lengths add up to 28. Without this check the length below would wrap
    // around, and an empty count would pass all_of.
    if (line.size() <= listEndStart.size() + listEndFinish.size()) return false;
    if (!line.starts_with(listEndStart) || !line.ends_with(listEndFinish)) return false;
    const std::string_view count =
        line.substr(listEndStart.size(), line.size() - listEndStart.size() - listEndFinish.size());
    return std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first line that starts like a List's first line decides; later ones are not looked at.
bool listsRomToo(std::string_view output)
{
    for (const std::string_view line : splitLines(output)) {
        const std::string_view trimmed = trimmedLine(line);
        if (trimmed.starts_with(listingStart)) return trimmed.substr(listingStart.size()).starts_with(romToo);
    }
    return false;
}

std::string portAndTime(const DatabaseListing& listing, const char* listed)
{
    return fill(listed, {{"port", portCaption(static_cast<int16_t>(listing.port))},
                         {"time", hourAndMinute(listing.listedAt)},
                         {"count", std::to_string(listing.names.size())}});
}

}  // namespace

bool endsList(std::string_view line)
{
    return isListEnd(trimmedLine(line));
}

// The result holds indexes into `lines`, with `end` one past the last name. For a start line, a
// blank, "MemoDB" and "List complete. 1 files found." it is first 1, end 3.
std::optional<NameLines> listedNameLines(const std::vector<std::string_view>& lines, bool startScrolledOut)
{
    const auto start = std::find_if(lines.begin(), lines.end(),
                                    [](std::string_view line) { return trimmedLine(line).starts_with(listingStart); });
    if (start == lines.end() && !startScrolledOut) return std::nullopt;
    const auto first = start == lines.end() ? lines.begin() : start + 1;
    const auto end = std::find_if(first, lines.end(), endsList);
    if (end == lines.end()) return std::nullopt;
    return NameLines{static_cast<std::size_t>(first - lines.begin()), static_cast<std::size_t>(end - lines.begin())};
}

std::vector<std::string> listedDatabases(const std::string& output)
{
    const std::vector<std::string_view> lines = splitLines(output);
    const std::optional<NameLines> named = listedNameLines(lines);
    std::vector<std::string> names;
    if (!named) return names;
    for (std::size_t index = named->first; index < named->end; ++index) {
        const std::string_view name = trimmedLine(lines[index]);
        // The views point into `output`, so each name is copied to outlive it.
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

bool wholeList(const EndedTransfer& transfer)
{
    // The start may not have scrolled out here. A List that found no databases still passes, as
    // its range may be empty.
    return transfer.start.operation == text::caption::List && transfer.ending == TransferEnding::Exited &&
           transfer.status == 0 && listedNameLines(splitLines(transfer.output));
}

void ListedDatabases::transferEnded(const EndedTransfer& transfer)
{
    if (transfer.start.operation != text::caption::List) return;
    const ClockTime listedAt = endedAt(transfer.startedAt, transfer.durationMs);
    if (!wholeList(transfer)) {
        // newest_ stays, so the chooser can go on offering the older names.
        unfinished_ = DatabaseListing{transfer.start.port, listedAt, {}};
        return;
    }
    newest_ = DatabaseListing{transfer.start.port, listedAt, listedDatabases(transfer.output)};
    unfinished_.reset();
    // An empty List or one with ROM leaves the port's earlier entry in place.
    if (!newest_->names.empty() && !listsRomToo(transfer.output)) inRam_[transfer.start.port] = *newest_;
}

// The pointer leads into the map: a later List on that port changes what it shows.
const DatabaseListing* ListedDatabases::newestInRamOn(int port) const
{
    const auto found = inRam_.find(port);
    return found == inRam_.end() ? nullptr : &found->second;
}

std::string listingHeading(const DatabaseListing& listing)
{
    return portAndTime(listing, listing.names.size() == 1 ? text::listedOneDatabase : text::listedDatabases);
}

std::string choiceHeading(const ListedDatabases& listed)
{
    const DatabaseListing& newest = *listed.newest();
    const std::optional<DatabaseListing>& unfinished = listed.unfinished();
    if (!unfinished) return listingHeading(newest);
    const std::string port = portCaption(static_cast<int16_t>(unfinished->port));
    const std::string listedPort = portCaption(static_cast<int16_t>(newest.port));
    // The ports are compared by caption, the form in which the user sees them.
    return fill(port == listedPort ? text::listUnfinished : text::listUnfinishedOnAnotherPort,
                {{"port", port},
                 {"time", hourAndMinute(unfinished->listedAt)},
                 {"listedPort", listedPort},
                 {"listedTime", hourAndMinute(newest.listedAt)}});
}

std::string noListMessage(const ListedDatabases& listed)
{
    const std::optional<DatabaseListing>& unfinished = listed.unfinished();
    return unfinished ? portAndTime(*unfinished, text::listDidNotFinish) : text::pressListFirst;
}
