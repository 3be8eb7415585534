// The ends of many Lists in a row, each to its entry in an emptied log: how late the late ones come,
// and whether any entry is missing, on whatever load the machine has during the run.
#pragma once

#include <vector>

#include "bench_table.h"

// Ten Lists for each round of the run.
constexpr int endsPerRound = 10;

// The 95th percentile of the ends to their entries, and the count of entries that were late or
// never came.
std::vector<Row> endSpreadPhase(const BenchRun& run, FailedRounds& failed);
