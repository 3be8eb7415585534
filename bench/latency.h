// Transfer latency: from the click on Backup to the started command file running its pilot-xfer,
// against starting the same command file directly with CreateProcess; and the end of a List to its
// entry in the log window.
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
    // From a List's interpreter ending to its entry in the Transfer Log window, one List after each
    // pair: the median, and the entry the last one found.
    double endToLogMs = 0;
    std::string listEntry;
};

// The event both sides wait for is the stand-in's record appearing in its log. Raises Failure.
// After each pair a List through the same window times the end to its log entry.
LatencyFigures measureLatency(const BenchPaths& paths, int pairs);
