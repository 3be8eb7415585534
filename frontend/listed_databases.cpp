#include "listed_databases.h"

#include <algorithm>
#include <string_view>

#include "field_rules.h"
#include "message_format.h"
#include "messages.h"

namespace {

constexpr std::string_view listStart = "Reading list of databases in RAM";
constexpr std::string_view listEnd = "List complete.";

std::string_view trimmedLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The start of the clock's day plus the milliseconds, as the hours and minutes of a clock that
// wraps at midnight.
ClockTime endedAt(const ClockTime& started, std::uint64_t durationMs)
{
    constexpr std::uint64_t day = 24 * 60 * 60;
    const std::uint64_t seconds =
        (static_cast<std::uint64_t>(started.hour) * 3600 + static_cast<std::uint64_t>(started.minute) * 60 +
         static_cast<std::uint64_t>(started.second) + durationMs / 1000) % day;
    ClockTime ended = started;
    ended.hour = static_cast<int>(seconds / 3600);
    ended.minute = static_cast<int>(seconds / 60 % 60);
    ended.second = static_cast<int>(seconds % 60);
    return ended;
}

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::vector<std::string> listedDatabases(const std::string& output)
{
    std::vector<std::string> names;
    bool listing = false;
    std::size_t at = 0;
    while (at <= output.size()) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string_view line = trimmedLine(std::string_view(output).substr(at, end - at));
        at = end + 1;
        if (!listing) {
            listing = line.starts_with(listStart);
            continue;
        }
        if (line.starts_with(listEnd)) return names;
        if (!line.empty()) names.emplace_back(line);
    }
    return {};
}

void ListedDatabases::transferEnded(const EndedTransfer& transfer)
{
    if (transfer.start.operation != text::caption::List) return;
    newest_ = DatabaseListing{transfer.start.port, endedAt(transfer.startedAt, transfer.durationMs),
                              listedDatabases(transfer.output)};
}

std::string listingHeading(const DatabaseListing& listing)
{
    return fill(listing.names.size() == 1 ? text::listedOneDatabase : text::listedDatabases,
                {{"port", portCaption(static_cast<int16_t>(listing.port))},
                 {"time", twoDigits(listing.listedAt.hour) + ':' + twoDigits(listing.listedAt.minute)},
                 {"count", std::to_string(listing.names.size())}});
}
