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

FloorFigures against(const Runs& dovra, const Runs& floor)
{
    std::vector<double> timeRatios, memoryRatios;
    for (std::size_t round = 0; round < dovra.milliseconds.size(); ++round) {
        timeRatios.push_back(dovra.milliseconds[round] / floor.milliseconds[round]);
        memoryRatios.push_back(static_cast<double>(dovra.peakBytes[round]) /
                               static_cast<double>(floor.peakBytes[round]));
    }
    const Spread<double> time = spread(timeRatios);
    return {time.median,          time.lowerQuartile,     time.upperQuartile, median(floor.milliseconds),
            median(memoryRatios), median(floor.peakBytes)};
}

}  // namespace

StartupFigures measureStartup(const BenchPaths& paths, int pairs)
{
    const std::string* programs[] = {&paths.dovra, &paths.bareWindow, &paths.themedWindow};
    constexpr int count = static_cast<int>(std::size(programs));
    Runs runs[count];
    // The first GUI program of a Wine session also starts Wine's desktop process, and the first start
    // of all fills the caches that every later one finds: neither belongs to a round.
    startOnce(paths.bareWindow, paths.windowFolder);
    Progress progress("start-up", pairs, "rounds of Dovra, bare and themed window");
    for (int round = 0; round < pairs; ++round) {
        // Each round starts with the next program, so that none always inherits another's warm caches.
        for (int i = 0; i < count; ++i) {
            const int program = (round + i) % count;
            runs[program].add(startOnce(*programs[program], paths.windowFolder));
        }
        progress.done(round + 1);
    }
    const Runs& dovra = runs[0];
    return StartupFigures{pairs, median(dovra.milliseconds), median(dovra.peakBytes), against(dovra, runs[1]),
                          against(dovra, runs[2])};
}
