#include "listed_databases.h"

#include <algorithm>
#include <string_view>

#include "field_rules.h"
#include "message_format.h"
#include "messages.h"
#include "transfer_log.h"

namespace {

constexpr std::string_view listStart = "Reading list of databases in RAM";
constexpr std::string_view listEndStart = "List complete. ";
constexpr std::string_view listEndFinish = " files found.";

std::string_view trimmedLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// "List complete. N files found." and nothing else: a database may be named "List complete. 2".
bool isListEnd(std::string_view line)
{
    if (line.size() <= listEndStart.size() + listEndFinish.size()) return false;
    if (!line.starts_with(listEndStart) || !line.ends_with(listEndFinish)) return false;
    const std::string_view count =
        line.substr(listEndStart.size(), line.size() - listEndStart.size() - listEndFinish.size());
    return std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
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
        if (isListEnd(line)) return names;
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
                 {"time", hourAndMinute(listing.listedAt)},
                 {"count", std::to_string(listing.names.size())}});
}
