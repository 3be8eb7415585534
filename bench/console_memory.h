// The console host's memory for a transfer's console against a usual one, side by side: the peak
// working set of the host of a console that Dovra's transfer printed into, and of the host of a new
// console with the system's default buffer that a bare program opened and printed the same lines into.
#pragma once

#include <string>

#include "bench_paths.h"
#include "bench_table.h"

// The medians over the rounds, in bytes, and of the rounds' ratios.
struct ConsoleMemoryFigures {
    int rounds = 0;
    double transferPeakBytes = 0;
    double usualPeakBytes = 0;
    double ratio = 0;
};

// Raises Failure.
ConsoleMemoryFigures measureConsoleMemory(const BenchPaths& paths, int rounds);
Row consoleMemoryRow(const ConsoleMemoryFigures& figures);

// The phase's rows, for the driver's table.
std::vector<Row> consolePhase(const BenchRun& run, FailedRounds& failed);
