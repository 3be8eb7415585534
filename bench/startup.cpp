/*
 * Times programs from launch to a visible window and turns the figures into table rows.
 * startupPhase() calls measureStartup(), which starts three programs in rounds through startOnce()
 * and gathers each one's figures in its own Runs; against() then divides Dovra's by a floor's,
 * round by round. That pairing needs lists of equal length in the same order, so a round is added
 * for all three programs or for none.
 */
#include "startup.h"

#include <windows.h>
#include <psapi.h>

#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "progress.h"
#include "stats.h"
#include "stopwatch.h"
#include "win32_failure.h"

namespace {

constexpr DWORD startTimeoutMs = 20000;

struct Run {
    double milliseconds;
    std::size_t peakBytes;
};

std::size_t peakWorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) throw win32Failure(GetLastError());
    return counters.PeakWorkingSetSize;
}

// The clock starts before the process is created, so creation counts. The braces evaluate left to
// right, so the time is taken before the memory query can add to it.
Run startOnce(const std::string& program, const std::string& folder)
{
    Stopwatch clock;
    ChildProcess process('"' + program + '"', folder);
    HWND window = waitForVisibleWindow(process, startTimeoutMs);
    Run run{clock.milliseconds(), peakWorkingSet(process.handle())};
    closeAndWait(window, process, startTimeoutMs);
    return run;
}

// Each program's runs, one per round.
struct Runs {
    std::vector<double> milliseconds;
    std::vector<std::size_t> peakBytes;

    void add(const Run& run)
    {
        milliseconds.push_back(run.milliseconds);
        peakBytes.push_back(run.peakBytes);
    }
};

// Takes the ratio within each round first and the median after, so that a slow spell over a whole
// round largely cancels out. Rounds of 110/100 and 300/200 ms give 1.10 and 1.50, median 1.30; the
// ratio of the medians would be 205/150, about 1.37.
FloorFigures against(const Runs& dovra, const Runs& floor)
{
    std::vector<double> timeRatios, memoryRatios;
    for (std::size_t round = 0; round < dovra.milliseconds.size(); ++round) {
        timeRatios.push_back(dovra.milliseconds[round] / floor.milliseconds[round]);
        memoryRatios.push_back(static_cast<double>(dovra.peakBytes[round]) /
                               static_cast<double>(floor.peakBytes[round]));
    }
    const Spread<double> time = spread(timeRatios);
    // Filled by position, so the order must follow the fields of FloorFigures.
    return {time.median,          time.lowerQuartile,     time.upperQuartile, median(floor.milliseconds),
            median(memoryRatios), median(floor.peakBytes)};
}

}  // namespace

StartupFigures measureStartup(const BenchPaths& paths, int pairs, FailedRounds& failed)
{
    // Positions matter: 0 is Dovra, 1 and 2 are the floors, and the code after the loop picks them
    // by number.
    const std::string* programs[] = {&paths.dovra, &paths.bareWindow, &paths.themedWindow};
    constexpr int count = static_cast<int>(std::size(programs));
    Runs runs[count];
    // The first GUI program of a Wine session also starts Wine's desktop process, and the first start
    // of all fills the caches that every later one finds: neither belongs to a round.
    startOnce(paths.bareWindow, paths.windowFolder);
    Progress progress("start-up", pairs, "rounds of Dovra, bare and themed window");
    for (int round = 0; round < pairs; ++round) {
        Run started[count]{};
        // Each round starts with the next program, so that none always inherits another's warm caches.
        const bool complete = failed.run("start-up round " + std::to_string(round + 1), [&] {
            for (int i = 0; i < count; ++i) {
                // Round index 1 runs programs 1, 2, 0.
                const int program = (round + i) % count;
                started[program] = startOnce(*programs[program], paths.windowFolder);
            }
        });
        if (complete)
            for (int program = 0; program < count; ++program) runs[program].add(started[program]);
        progress.done(round + 1);
    }
    // median() throws on an empty list, so at least one round must have completed by here.
    const Runs& dovra = runs[0];
    // The rounds that completed.
    return StartupFigures{static_cast<int>(dovra.milliseconds.size()), median(dovra.milliseconds), median(dovra.peakBytes), against(dovra, runs[1]),
                          against(dovra, runs[2])};
}

namespace {

struct Floor {
    const char* name;
    // Refers into the StartupFigures, which must outlive this.
    const FloorFigures& figures;
    double startupLimit;
};

}  // namespace

std::vector<Row> startupPhase(const BenchRun& run, FailedRounds& failed)
{
    const StartupFigures s = measureStartup(run.paths, run.rounds, failed);
    std::vector<Row> rows;
    const Floor floors[] = {{"bare window", s.bare, 1.10}, {"themed window", s.themed, 1.00}};
    for (const Floor& floor : floors) {
        const FloorFigures& f = floor.figures;
        // The unrounded median decides and the quartiles are only shown: against the bare window,
        // 1.104 prints as 1.10 and still fails.
        rows.push_back(
            {std::string("Start-up, Dovra / ") + floor.name + format(" (median and quartiles of %.0f rounds)", s.pairs),
             format("%.2f (%.2f to %.2f", f.timeRatio, f.timeRatioLowerQuartile, f.timeRatioUpperQuartile) +
                 format("; %.0f ms / %.0f ms)", s.dovraMs, f.floorMs),
             format("<= %.2f", floor.startupLimit), f.timeRatio <= floor.startupLimit});
    }
    for (const Floor& floor : floors) {
        const FloorFigures& f = floor.figures;
        rows.push_back({std::string("Peak working set, Dovra / ") + floor.name,
                        format("%.2f (%.1f MB / %.1f MB)", f.memoryRatio, s.dovraPeakBytes / 1048576.0,
                               f.floorPeakBytes / 1048576.0),
                        "<= 1.20", f.memoryRatio <= 1.20});
    }
    return rows;
}
