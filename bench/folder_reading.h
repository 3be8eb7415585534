// The Backup Folder window over a folder of 5,000 backup files, against a bare reading of the same
// files: when its first rows show, how long the whole folder takes, the longest stall of the main
// window and of the Backup Folder window while it reads, and the longest sort by a column.
#pragma once

#include <string>
#include <vector>

#include "bench_paths.h"
#include "bench_table.h"

constexpr int benchFolderFiles = 5000;

// Dovra and the floor in turn, round after round, each round beginning with the other. Raises Failure.
std::vector<Row> measureBackupFolder(const BenchPaths& paths, int rounds);

// The phase's rows, for the driver's table.
std::vector<Row> folderPhase(const BenchRun& run, FailedRounds& failed);
