// The size of each shipped program and whether it needs anything beside itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "bench_table.h"

struct ProgramSize {
    std::uint64_t bytes = 0;
    // What in its imports a bare Windows 7 lacks: a DLL to install beside it, a newer function.
    std::vector<std::string> windows7Faults;
};

struct SizeFigures {
    ProgramSize dovra;
    ProgramSize hotsyncSignal;
};

// Raises Failure when a program is missing or not a PE image.
SizeFigures measureSizes(const BenchPaths& paths);

// The size rows; the phase has no rounds.
std::vector<Row> sizesPhase(const BenchRun& run, FailedRounds& failed);
