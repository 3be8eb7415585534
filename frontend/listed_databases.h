// The databases the newest List of the session printed, read from its console's text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ended_transfer.h"

// The names between pilot-xfer's "Reading list of databases in RAM..." (or "in RAM and ROM...")
// and its "List complete. N files found.", in their order, without their blanks around them and
// without blank lines. Output that lacks either line gives none: what a List that broke off printed
// after its first line cannot be told from its error.
std::vector<std::string> listedDatabases(const std::string& output);

// The start of a List's first line and of its last.
constexpr std::string_view listingStart = "Reading list of databases in RAM";
constexpr std::string_view listingEnd = "List complete.";

struct DatabaseListing {
    int port = 1;
    // When the List ended, to the second.
    ClockTime listedAt;
    std::vector<std::string> names;
};

// The newest List's names, on any port; other transfers leave them as they are.
class ListedDatabases {
public:
    void transferEnded(const EndedTransfer& transfer);

    // Nothing before the first List of the session.
    const std::optional<DatabaseListing>& newest() const { return newest_; }

    // The newest List on the port that named databases in RAM alone (without ROM's, which no
    // backup takes), or nothing.
    const DatabaseListing* newestInRamOn(int port) const;

private:
    std::optional<DatabaseListing> newest_;
    std::map<int, DatabaseListing> inRam_;
};

// "Listed on COM1 at 21:04: 42 databases".
std::string listingHeading(const DatabaseListing& listing);
