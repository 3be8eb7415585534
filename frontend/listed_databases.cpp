#include "listed_databases.h"

#include <algorithm>
#include <string_view>

#include "field_rules.h"
#include "message_format.h"
#include "messages.h"
#include "transfer_log.h"

namespace {

// pilot-xfer's first line when ROM's databases are listed too.
constexpr std::string_view romToo = " and ROM";

std::string_view trimmedLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

bool listsRomToo(std::string_view output)
{
    std::size_t at = 0;
    while (at <= output.size()) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string_view line = trimmedLine(output.substr(at, end - at));
        if (line.starts_with(listingStart)) return line.substr(listingStart.size()).starts_with(romToo);
        at = end + 1;
    }
    return false;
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
            listing = line.starts_with(listingStart);
            continue;
        }
        if (line.starts_with(listingEnd)) return names;
        if (!line.empty()) names.emplace_back(line);
    }
    return {};
}

void ListedDatabases::transferEnded(const EndedTransfer& transfer)
{
    if (transfer.start.operation != text::caption::List) return;
    newest_ = DatabaseListing{transfer.start.port, endedAt(transfer.startedAt, transfer.durationMs),
                              listedDatabases(transfer.output)};
    if (!newest_->names.empty() && !listsRomToo(transfer.output)) inRam_[transfer.start.port] = *newest_;
}

const DatabaseListing* ListedDatabases::newestInRamOn(int port) const
{
    const auto found = inRam_.find(port);
    return found == inRam_.end() ? nullptr : &found->second;
}

std::string listingHeading(const DatabaseListing& listing)
{
    return fill(listing.names.size() == 1 ? text::listedOneDatabase : text::listedDatabases,
                {{"port", portCaption(static_cast<int16_t>(listing.port))},
                 {"time", hourAndMinute(listing.listedAt)},
                 {"count", std::to_string(listing.names.size())}});
}
