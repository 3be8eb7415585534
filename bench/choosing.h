// The window thread's stalls while names are chosen: the first completion in a folder of many
// files, and the chooser of databases reopened with many names already chosen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench_table.h"

// Each figure the median of `rounds`, taken in this process on a window of Dovra's own; the large
// folder holds `largeFolder` files.
std::vector<Row> measureChoosing(int rounds, std::size_t largeFolder);

// The phase's rows, for the driver's table.
std::vector<Row> choosingPhase(const BenchRun& run, FailedRounds& failed);
