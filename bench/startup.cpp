// Start-up time and peak working set of Dovra against the bare window program, run alternately.
#include "startup.h"

#include <windows.h>
#include <psapi.h>

#include <vector>

#include "child_process.h"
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

}  // namespace

StartupFigures measureStartup(const BenchPaths& paths, int pairs)
{
    std::vector<double> timeRatios, dovraMs, bareMs, memoryRatios;
    std::vector<std::size_t> dovraPeaks, barePeaks;
    for (int pair = 0; pair < pairs; ++pair) {
        // Alternate which goes first, so that neither always inherits the other's warm caches.
        Run dovra, bare;
        if (pair % 2 == 0) {
            dovra = startOnce(paths.dovra, paths.windowFolder);
            bare = startOnce(paths.bareWindow, paths.windowFolder);
        } else {
            bare = startOnce(paths.bareWindow, paths.windowFolder);
            dovra = startOnce(paths.dovra, paths.windowFolder);
        }
        timeRatios.push_back(dovra.milliseconds / bare.milliseconds);
        dovraMs.push_back(dovra.milliseconds);
        bareMs.push_back(bare.milliseconds);
        memoryRatios.push_back(static_cast<double>(dovra.peakBytes) / static_cast<double>(bare.peakBytes));
        dovraPeaks.push_back(dovra.peakBytes);
        barePeaks.push_back(bare.peakBytes);
    }
    return StartupFigures{pairs,          median(timeRatios),   median(dovraMs),    median(bareMs),
                          median(memoryRatios), median(dovraPeaks), median(barePeaks)};
}
