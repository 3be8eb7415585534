// The stand-in pilot-xfer first on the search path for every program the driver starts, and the
// log in which it leaves one record per start.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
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

    // Stand-ins that print from now on wait, after they have printed, until released, so that a
    // transfer is seen running however quickly it would end; unheld, they wait for nothing.
    void hold() const { ResetEvent(hold_.get()); }
    void release() const { SetEvent(hold_.get()); }

private:
    std::string output() const { return log_ + ".out"; }

    std::string log_;
    std::unique_ptr<std::remove_pointer_t<HANDLE>, decltype(&CloseHandle)> hold_;
};

// The stand-ins held while it lives, released on every way out.
class HeldStandIns {
public:
    explicit HeldStandIns(const StandInWorld& world) : world_(world) { world_.hold(); }
    ~HeldStandIns() { world_.release(); }
    HeldStandIns(const HeldStandIns&) = delete;
    HeldStandIns& operator=(const HeldStandIns&) = delete;

private:
    const StandInWorld& world_;
};
