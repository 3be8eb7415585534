// Transfer latency: from the click on Backup to the started command file running its pilot-xfer,
// against starting the same command file directly with CreateProcess.
#pragma once

#include <string>

#include "bench_paths.h"
#include "bench_table.h"

struct LatencyFigures {
    // The pairs that completed, and the medians over them.
    int pairs = 0;
    double ratio = 0;
    double clickMs = 0;
    double directMs = 0;
    // PILOTRATE and the arguments the stand-in got from each side in the last pair that clicked first: both sides
    // must have run the same command.
    std::string clickCommand;
    std::string directCommand;
};

// The event both sides wait for is the stand-in's record appearing in its log. A pair that fails goes
// to `failed`; raises Failure when Dovra does not come up, or when no pair is left.
LatencyFigures measureLatency(const BenchPaths& paths, int pairs, FailedRounds& failed);

// The transfer latency row.
std::vector<Row> latencyPhase(const BenchRun& run, FailedRounds& failed);
