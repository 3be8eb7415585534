// The soak: many transfers in a row through the real window, and what they leave behind.
#pragma once

#include <cstddef>

#include "bench_paths.h"
#include "bench_table.h"
#include "resource_counts.h"

struct SoakFigures {
    int transfers = 0;
    std::size_t records = 0;
    // Records that do not carry the flag of the button clicked for them.
    std::size_t misrouted = 0;
    bool commandFileLeft = false;
    // How many transfers make the first and the last stretch compared (100 in the full soak).
    int stretch = 0;
    // The least each count was over the first and over the last stretch: a count that only
    // passes by, such as an interpreter's process handle, leaves the least alone, a leak raises it.
    ResourceCounts first;
    ResourceCounts last;

    bool grew() const
    {
        return last.handles > first.handles || last.gdiObjects > first.gdiObjects ||
               last.userObjects > first.userObjects;
    }
};

// Clicks the ten transfer buttons in turn, each time waiting until the transfer is accounted for,
// then counts Dovra's resources. A transfer that is lost goes to `failed`, and the soak goes on.
SoakFigures measureSoak(const BenchPaths& paths, int transfers, FailedRounds& failed);

// The soak's rows.
std::vector<Row> soakPhase(const BenchRun& run, FailedRounds& failed);
