// The databases the newest List of the session printed, read from its console's text.
#pragma once

#include <cstddef>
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

// pilot-xfer's last line of a List, "List complete. N files found.".
bool endsList(std::string_view line);

// Where a List's names are among the lines it printed: from the line after its first line to its
// end line. Nothing when either is missing, as for listedDatabases; but when its start scrolled
// out of the console, every line before its end line is one of its names.
struct NameLines {
    std::size_t first = 0;
    std::size_t end = 0;
};
std::optional<NameLines> listedNameLines(const std::vector<std::string_view>& lines, bool startScrolledOut = false);

// A List that ended by itself with status 0 and printed its first and its end line: its names are
// all the organizer holds. One cut by a key, closed, not found or whose start scrolled out is not.
bool wholeList(const EndedTransfer& transfer);

struct DatabaseListing {
    int port = 1;
    // When the List ended, to the second.
    ClockTime listedAt;
    std::vector<std::string> names;
};

// The newest whole List's names, on any port; other transfers leave them as they are, and so does
// a List that was not whole, which is kept apart so that the chooser can say so.
class ListedDatabases {
public:
    void transferEnded(const EndedTransfer& transfer);

    // Nothing before the first whole List of the session.
    const std::optional<DatabaseListing>& newest() const { return newest_; }
    // A List newer than newest() that was not whole, with no names; nothing when none came since.
    const std::optional<DatabaseListing>& unfinished() const { return unfinished_; }

    // The newest List on the port that named databases in RAM alone (without ROM's, which no
    // backup takes), or nothing.
    const DatabaseListing* newestInRamOn(int port) const;

private:
    std::optional<DatabaseListing> newest_;
    std::optional<DatabaseListing> unfinished_;
    std::map<int, DatabaseListing> inRam_;
};

// "Listed on COM1 at 21:04: 42 databases".
std::string listingHeading(const DatabaseListing& listing);
// The chooser's heading, for a `listed` that has a newest(): its listingHeading, or, after a List that
// was not whole, "The List on COM1 at 21:07 did not finish; these are from 21:04.".
std::string choiceHeading(const ListedDatabases& listed);
// What the chooser says when no List of the session was whole: press List first, or that the last
// one did not finish.
std::string noListMessage(const ListedDatabases& listed);
