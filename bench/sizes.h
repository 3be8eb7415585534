// The size of each shipped program and whether it needs anything beside itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench_paths.h"

struct ProgramSize {
    std::uint64_t bytes = 0;
    // Imported DLLs that Windows does not ship: each one would have to be installed beside it.
    std::vector<std::string> foreignDlls;
};

struct SizeFigures {
    ProgramSize dovra;
    ProgramSize hotsyncSignal;
};

// Raises Failure when a program is missing or not a PE image.
SizeFigures measureSizes(const BenchPaths& paths);
