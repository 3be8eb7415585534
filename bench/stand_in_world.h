// The stand-in pilot-xfer first on the search path for every program the driver starts, and the
// log in which it leaves one record per start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "stand_in_log.h"

class StandInWorld {
public:
    // Puts the stand-in's folder first on PATH and names a fresh, empty log, and has every
    // stand-in started from now on print this many lines; raises Failure.
    StandInWorld(const BenchPaths& paths, int linesPrinted);

    // In the order they came.
    std::vector<StandInRecord> records() const;

    // Waits until the log holds at least this many records; false on timeout.
    bool waitForRecords(std::size_t wanted, unsigned timeoutMs) const;

    // Has every stand-in started from now on, in whichever program, print this many lines of a
    // backup, and then the last line when it is not empty; raises Failure.
    void print(int lines, const std::string& last = "") const;

private:
    std::string output() const { return log_ + ".out"; }

    std::string log_;
};
