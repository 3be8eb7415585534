// The Transfer Log at its bound against a log of one entry or none, in two Dovra windows side by
// side: opening the log window, the end of a transfer to its entry, and the main window's longest
// stall during an append; and the floor of the end-to-entry time, a bare program that learns that a
// child ended and tells its window.
#pragma once

#include <cstddef>
#include <string>

#include "bench_paths.h"
#include "bench_table.h"
#include "stats.h"

// The stand-in's lines in a List's and in a Backup's entry.
constexpr int listLines = 20;
constexpr int backupLines = 1000;

// Each figure is over the rounds of its own that completed.
struct LogSizeFigures {
    int rounds = 0;
    int openRounds = 0;
    int stallRounds = 0;
    // The full log as its window showed it at the end.
    std::size_t fullLines = 0;
    std::size_t fullBytes = 0;
    // Opening the window: the full log over one entry, and the medians of each.
    Spread<double> openRatio{};
    double openFullMs = 0;
    double openOneMs = 0;
    // A List's interpreter ending to its entry: the full log over an empty one, and the empty one
    // over the floor; the medians of each.
    Spread<double> entryRatio{};
    Spread<double> floorRatio{};
    double entryFullMs = 0;
    double entryEmptyMs = 0;
    double floorMs = 0;
    // With the empty log, the median time from the interpreter's end until the console's owner had
    // ended.
    double ownerEndEmptyMs = 0;
    // The main window's longest stall during a Backup's append, with an empty log and with the full
    // one: the median over the rounds, and the longest of all rounds.
    double stallEmptyMs = 0;
    double stallFullMs = 0;
    double longestStallEmptyMs = 0;
    double longestStallFullMs = 0;
    // The last List entry the window showed.
    std::string listEntry;
};

// The full log is filled with Backups until it holds at least `fillBytes` and has lost an entry to
// the bound, or, with `fillBytes` under the bound (a smoke test's), just until it holds that much.
// A round that fails goes to `failed`; raises Failure when the windows cannot be filled, or when no
// round of a figure is left.
LogSizeFigures measureLogSize(const BenchPaths& paths, int rounds, std::size_t fillBytes, FailedRounds& failed);

// The rows of the Transfer Log at its bound.
std::vector<Row> logPhase(const BenchRun& run, FailedRounds& failed);
