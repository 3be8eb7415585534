// Transfer latency: from the click on Backup to the started command file running its pilot-xfer,
// against starting the same command file directly with CreateProcess.
#pragma once

#include <string>

#include "bench_paths.h"

struct LatencyFigures {
    int pairs = 0;
    // Medians over the pairs.
    double ratio = 0;
    double clickMs = 0;
    double directMs = 0;
    // PILOTRATE and the arguments the stand-in got from each side in the last pair that clicked first: both sides
    // must have run the same command.
    std::string clickCommand;
    std::string directCommand;
};

// The event both sides wait for is the stand-in's record appearing in its log. Raises Failure.
LatencyFigures measureLatency(const BenchPaths& paths, int pairs);
