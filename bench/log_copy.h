// Ctrl+A then Ctrl+C in the Transfer Log window with the session log at its bound: how long the
// window thread is held, against the least any copy of that text costs.
#pragma once

#include <cstddef>
#include <string>

#include "bench_table.h"
#include "stats.h"

struct LogCopyFigures {
    int rounds = 0;
    std::size_t lines = 0;
    // In UTF-16 units, as the clipboard holds them.
    std::size_t characters = 0;
    // Both keys, pressed in the list as a person presses them, until the clipboard holds the log.
    double copyMs = 0;
    // The log's text made UTF-16 and put on the clipboard by one call, nothing else.
    double floorMs = 0;
    Spread<double> ratio{};
};

// In the bench's own process: the window made as Dovra makes it, its log filled with Backups of
// 1,000 lines until an entry has gone past the bound. Raises Failure when the clipboard does not
// end up holding the whole log.
LogCopyFigures measureLogCopy(int rounds);

Row logCopyRow(const LogCopyFigures& figures);

// The phase's rows, for the driver's table.
std::vector<Row> copyPhase(const BenchRun& run, FailedRounds& failed);
