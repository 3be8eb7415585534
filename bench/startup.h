// Start-up time and peak working set of Dovra against the bare window program, run alternately.
#pragma once

#include <cstddef>

#include "bench_paths.h"

struct StartupFigures {
    int pairs = 0;
    // Medians over the pairs: each pair's ratio, and each program's own figures.
    double timeRatio = 0;
    double dovraMs = 0;
    double bareMs = 0;
    double memoryRatio = 0;
    std::size_t dovraPeakBytes = 0;
    std::size_t barePeakBytes = 0;
};

// From CreateProcess to the window shown and idle for input; the peak working set is read once the
// window is up. Raises Failure when a program does not come up or cannot be queried.
StartupFigures measureStartup(const BenchPaths& paths, int pairs);
