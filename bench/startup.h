// Start-up time and peak working set of Dovra against its two floors: the bare window, and the
// themed window with Dovra's manifest and controls. The three run in turn, round after round.
#pragma once

#include <cstddef>

#include "bench_paths.h"
#include "bench_table.h"

// Dovra against one floor: medians over the rounds of each round's ratio, and of the floor's own
// figures; for the time, the quartiles of the ratio too.
struct FloorFigures {
    double timeRatio = 0;
    double timeRatioLowerQuartile = 0;
    double timeRatioUpperQuartile = 0;
    double floorMs = 0;
    double memoryRatio = 0;
    std::size_t floorPeakBytes = 0;
};

struct StartupFigures {
    // The rounds that completed.
    int pairs = 0;
    double dovraMs = 0;
    std::size_t dovraPeakBytes = 0;
    FloorFigures bare;
    FloorFigures themed;
};

// From CreateProcess to the window shown and idle for input; the peak working set is read once the
// window is up. One start of the bare window comes first and is not counted. A round in which a
// program does not come up or cannot be queried goes to `failed`; raises Failure when none is left.
StartupFigures measureStartup(const BenchPaths& paths, int pairs, FailedRounds& failed);

// The start-up and peak working set rows.
std::vector<Row> startupPhase(const BenchRun& run, FailedRounds& failed);
