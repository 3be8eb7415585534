// How far a transfer has got, in the bench: the window's work for a console's report at 4,000 lines
// against one at 40, and the main window's longest stall while a 5,000-line Backup's reports arrive.
#pragma once

#include <string>
#include <vector>

#include "bench_paths.h"
#include "bench_table.h"
#include "stats.h"

struct ProgressFigures {
    double reportPairs = 0;
    Spread<double> reportRatio{};  // the long report's time over the short one's, pair by pair
    double longReportMs = 0;
    double shortReportMs = 0;
    double stallMs = 0;  // the median of the Backups' longest stalls
};

// `rounds` rounds of report pairs, and `stallRounds` Backups for the stall. Raises Failure.
ProgressFigures measureProgress(const BenchPaths& paths, int rounds, int stallRounds);

// The figures with their targets, for the table.
std::vector<Row> progressRows(const ProgressFigures& figures);

// The phase's rows, for the driver's table.
std::vector<Row> progressPhase(const BenchRun& run, FailedRounds& failed);
