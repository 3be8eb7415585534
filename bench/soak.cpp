#include "soak.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "main_window_ids.h"
#include "progress.h"
#include "stopwatch.h"
#include "transfer_rig.h"
#include "win32_failure.h"

namespace {

// The flags of the buttons Backup to Purge, in the order of their ids.
constexpr const char* transferFlags[] = {" -b", " -r", " -u", " -s", " -f", " -m", " -i", " -d", " -l", " -P"};
constexpr int transferButtons = static_cast<int>(std::size(transferFlags));
constexpr int fullStretch = 100;
// The first round of the ten buttons is left out of the stretches: its List opens the Transfer Log
// window, which then stays, so its windows and fonts would count as growth.
constexpr int firstRound = transferButtons;
// As many as a small backup prints, so that what each console showed goes through the window too.
constexpr int soakLinesPrinted = 50;
// Dovra deletes the command file once the last interpreter has ended; give it that long.
constexpr double releaseTimeoutMs = 10000;

// Takes each minimum on its own, so handles may come from one snapshot and windows from another.
// The range must not be empty, as its first element is read at once.
ResourceCounts leastOf(std::vector<ResourceCounts>::const_iterator begin, std::vector<ResourceCounts>::const_iterator end)
{
    ResourceCounts least = *begin;
    for (auto it = begin; it != end; ++it) {
        least.handles = std::min(least.handles, it->handles);
        least.gdiObjects = std::min(least.gdiObjects, it->gdiObjects);
        least.userObjects = std::min(least.userObjects, it->userObjects);
    }
    return least;
}

bool commandFileStays(const std::string& path)
{
    Stopwatch waited;
    while (fileExists(path)) {
        if (waited.milliseconds() > releaseTimeoutMs) return true;
        Sleep(10);
    }
    return false;
}

HANDLE openForCounting(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) throw win32Failure(GetLastError());
    return process;
}

}  // namespace

SoakFigures measureSoak(const BenchPaths& paths, int transfers, FailedRounds& failed)
{
    if (transfers < firstRound + 2)
        throw Failure(ERROR_INVALID_PARAMETER, "a soak needs at least two transfers after its first round of ten");
    TransferRig rig(paths, soakLinesPrinted);
    std::unique_ptr<void, decltype(&CloseHandle)> process(openForCounting(rig.dovra().processId()), &CloseHandle);
    std::vector<ResourceCounts> counts;
    SoakFigures figures;
    Progress progress("soak", transfers, "transfers through the window");
    for (int i = 0; i < transfers; ++i) {
        const int button = i % transferButtons;
        failed.run("soak transfer " + std::to_string(i + 1) + " (button " + std::to_string(ids::Backup + button) + ")",
                   [&] {
                       const std::size_t before = rig.standIn().records().size();
                       rig.transfer(ids::Backup + button);
                       const std::vector<StandInRecord> records = rig.standIn().records();
                       if (records.size() > before &&
                           records[before].arguments.find(transferFlags[button]) == std::string::npos)
                           ++figures.misrouted;
                   });
        // Counted after a failed transfer too, so that the stretches stay where they are.
        counts.push_back(countResources(process.get(), rig.dovra().processId()));
        progress.done(i + 1);
    }

    figures.transfers = transfers;
    figures.records = rig.standIn().records().size();
    figures.commandFileLeft = commandFileStays(paths.windowFolder + "\\p$xfer~.bat");
    figures.stretch = std::min(fullStretch, (transfers - firstRound) / 2);
    figures.first = leastOf(counts.begin() + firstRound, counts.begin() + firstRound + figures.stretch);
    figures.last = leastOf(counts.end() - figures.stretch, counts.end());
    return figures;
}

namespace {

Row countRow(const char* what, DWORD first, DWORD last, int stretch)
{
    return {std::string("Soak: ") + what + format(", least of first / last %.0f", stretch),
            format("%.0f / %.0f", first, last), "no growth", last <= first};
}

}  // namespace

std::vector<Row> soakPhase(const BenchRun& run, FailedRounds& failed)
{
    const SoakFigures s = measureSoak(run.paths, run.soakTransfers, failed);
    return {
        {"Soak: transfers / stand-in records (with the wrong flag)",
         format("%.0f / %.0f (%.0f)", s.transfers, static_cast<double>(s.records), static_cast<double>(s.misrouted)),
         "equal (0)", s.records == static_cast<std::size_t>(s.transfers) && s.misrouted == 0},
        {"Soak: command file left behind", s.commandFileLeft ? "yes" : "no", "no", !s.commandFileLeft},
        countRow("handles", s.first.handles, s.last.handles, s.stretch),
        countRow("GDI objects", s.first.gdiObjects, s.last.gdiObjects, s.stretch),
        countRow("USER objects", s.first.userObjects, s.last.userObjects, s.stretch),
        // A note, with no target.
        {"Soak: where the counts come from", resourceCountsSource(), "", true},
    };
}
