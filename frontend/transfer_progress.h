// How far a running transfer has got: the items pilot-xfer has begun, read from its console's lines
// as they come, of how many, and the time left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ended_transfer.h"
#include "listed_databases.h"

// The new lines of a console whose every report is the whole text it holds so far, as consoleLines
// makes it. The work for a text is in proportion to its new lines while its start stays; once its
// oldest lines have gone, the last line taken is sought from the end.
class NewConsoleLines {
public:
    struct Lines {
        std::string_view complete;    // whole lines not taken before, each ended by '\n'
        std::string_view unfinished;  // the text's last line, which may still grow or be rewritten
    };

    // Views into `text`, valid as long as it is.
    Lines next(std::string_view text);

private:
    std::size_t end_ = 0;   // where the lines taken end in the last text
    std::string lastLine_;  // the last of them, with its '\n'
};

enum class ItemUnit { Databases, Files };

// Counts the items an operation's pilot-xfer has begun, from the lines of its console in their
// order. A line that names no item of the operation counts nothing.
class ItemCounter {
public:
    // `operation` is the button's caption.
    explicit ItemCounter(const std::string& operation);

    // `complete` holds lines that follow those fed before, '\n' after each; `unfinished` is the line
    // after them so far, which a later call gives again, whole, among its complete lines.
    void feed(std::string_view complete, std::string_view unfinished);

    // Whether this operation's lines tell its items at all.
    bool counts() const { return counts_; }
    ItemUnit unit() const { return unit_; }
    std::size_t count() const { return shown_.count; }
    // The item in hand: the last one begun, empty before the first.
    const std::string& item() const { return shown_.item; }

private:
    struct State {
        std::size_t count = 0;
        std::string item;
        bool begunLineOpen = false;  // the last line began a database and broke off after its name
        bool listing = false;        // between a List's first line and its last
    };

    void take(State& state, std::string_view line) const;

    int printing_;  // how the operation's pilot-xfer tells its items
    bool counts_;
    ItemUnit unit_;
    State taken_;  // after the complete lines
    State shown_;  // and the unfinished one
};

// How many items a transfer has, known at its start.
struct ItemTotal {
    std::size_t count = 0;
    bool approximate = false;  // the organizer may have changed since it was counted

    friend bool operator==(const ItemTotal&, const ItemTotal&) = default;
};

// What Dovra reads of the user's files as a transfer starts, to know its total. Paths are as line 2
// gives them, relative to the interpreter's working folder.
class TransferFacts {
public:
    virtual ~TransferFacts() = default;
    // How many .pdb, .prc and .pqa files the folder holds; nothing when it cannot be read.
    virtual std::optional<std::size_t> databaseFilesIn(const std::string& folder) const = 0;
    // The file's lines in UTF-8; nothing when it cannot be read.
    virtual std::optional<std::vector<std::string>> linesOf(const std::string& file) const = 0;
};

// Install and Merge: the files in the command; Fetch and Delete: the names in it; Restore: the
// database files in its folder; Backup, Update and Sync: about as many as the newest List in RAM on
// the port named, less those the exclude list names; List and Purge: none.
std::optional<ItemTotal> itemTotal(const TransferStart& start, const ListedDatabases& listed,
                                   const TransferFacts& facts);

// When the items began, for the rate so far.
struct ItemTimes {
    std::size_t firstCount = 0;  // the count when the first item was seen
    std::uint64_t firstAt = 0;   // then, in the clock's milliseconds
    std::size_t count = 0;
    std::uint64_t lastAt = 0;  // when the count last grew
};

// The milliseconds left at `now`, at the rate of the items begun since the first one seen; nothing
// before 3 of them and 15 seconds of the transfer.
std::optional<std::uint64_t> millisecondsLeft(const ItemTimes& times, std::size_t total, std::uint64_t runningMs,
                                              std::uint64_t now);

// The whole minutes left as said: 0 below one, 1 below two, else the nearest.
int minutesLeft(std::uint64_t milliseconds);

// The minutes said last, so that what is said next differs from it by one minute at most.
class SteadyMinutes {
public:
    int next(int minutes);
    void reset() { said_.reset(); }

private:
    std::optional<int> said_;
};
