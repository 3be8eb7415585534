// Both windows run the same transfers in turn, round after round, each round beginning with the next
// of them, so that neither always inherits the other's warm caches.
#include "log_size.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "child_process.h"
#include "end_floor.h"
#include "log_entry.h"
#include "log_window.h"
#include "log_window_lines.h"
#include "main_window_ids.h"
#include "messages.h"
#include "process_windows.h"
#include "progress.h"
#include "stopwatch.h"
#include "transfer_log.h"
#include "transfer_rig.h"
#include "win32_failure.h"

namespace {

constexpr unsigned timeoutMs = 20000;

void roundTrip(HWND window)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer))
        throw Failure(WAIT_TIMEOUT, "a window did not answer");
}

// From View > Transfer Log to the window drawn, as the user waits for it: the menu's command is
// handled before its send returns, and then the window is made to paint at once.
double timeOpening(const TransferRig& rig)
{
    if (const HWND window = logWindowOf(rig.dovra().processId())) clickLogButton(window, logids::Close);
    const Stopwatch clock;
    SendMessageW(rig.dovra().window(), WM_COMMAND, MAKEWPARAM(ids::TransferLog, 0), 0);
    const HWND window = shownLogWindow(rig);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    roundTrip(window);
    return clock.milliseconds();
}

std::size_t logBytes(HWND window)
{
    return logwindow::Reader(GetDlgItem(window, logids::Text)).text().size();
}

std::size_t logLines(HWND window)
{
    return logwindow::lineCount(GetDlgItem(window, logids::Text));
}

std::size_t lineEnds(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Backups into the open window until its entries hold the bytes and, from the bound on, one of them
// has gone, which shows as lines that grew by less than the newest entry's.
void fill(const TransferRig& rig, std::size_t fillBytes)
{
    SendMessageW(rig.dovra().window(), WM_COMMAND, MAKEWPARAM(ids::TransferLog, 0), 0);
    const HWND window = shownLogWindow(rig);
    Progress progress("log size", static_cast<int>(fillBytes / 1024), "KB of Backup entries to fill the log with");
    for (std::size_t filled = 0;;) {
        const std::size_t before = logLines(window);
        const LogEntryRound round = timeEndToLogEntry(rig, benchBackup, backupLines, Stalls::Unwatched);
        filled += round.entry.size();
        progress.done(static_cast<int>(std::min(filled, fillBytes) / 1024));
        if (filled < fillBytes) continue;
        if (fillBytes < sessionLogBound || logLines(window) < before + lineEnds(round.entry)) return;
    }
}

// The floor, with the stand-in it starts held until the bench has it open, by an event of its own.
class EndFloor {
public:
    explicit EndFloor(const BenchPaths& paths)
        : hold_(CreateEventA(nullptr, FALSE, FALSE, holdName().c_str()), &CloseHandle),
          floor_(heldCommand(paths), paths.windowFolder)
    {
        SetEnvironmentVariableA(holdVariable, nullptr);
        if (!hold_) throw win32Failure(GetLastError());
        window_ = waitForVisibleWindow(floor_, timeoutMs);
    }
    ~EndFloor()
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        floor_.waitForExit(timeoutMs);
    }
    EndFloor(const EndFloor&) = delete;
    EndFloor& operator=(const EndFloor&) = delete;

    // From the child's end until the floor's title counts it, watched as the log window is.
    double time()
    {
        const std::string counted = endFloorTitle + std::to_string(++ends_);
        PostMessageW(window_, endFloorStart, 0, 0);
        const std::unique_ptr<void, decltype(&CloseHandle)> child(
            openRunningDescendant(floor_.id(), "pilot-xfer.exe", timeoutMs), &CloseHandle);
        SetEvent(hold_.get());
        if (WaitForSingleObject(child.get(), timeoutMs) != WAIT_OBJECT_0)
            throw Failure(WAIT_TIMEOUT, "the floor's child did not end");
        const Stopwatch sinceEnd;
        while (windowText(window_) != counted) {
            if (sinceEnd.milliseconds() > timeoutMs) throw Failure(WAIT_TIMEOUT, "the floor did not tell of the end");
            Sleep(1);
        }
        return sinceEnd.milliseconds();
    }

private:
    static constexpr const char* holdVariable = "DOVRA_STAND_IN_HOLD";

    static std::string holdName() { return "DovraEndFloorHold-" + std::to_string(GetCurrentProcessId()); }

    // Only the floor, and so its children, has the hold in its environment: it goes again once the
    // floor has started.
    static std::string heldCommand(const BenchPaths& paths)
    {
        if (!SetEnvironmentVariableA(holdVariable, holdName().c_str())) throw win32Failure(GetLastError());
        return '"' + paths.endFloor + '"';
    }

    std::unique_ptr<void, decltype(&CloseHandle)> hold_;
    ChildProcess floor_;
    HWND window_ = nullptr;
    int ends_ = 0;
};

// Times of one side and of what it is measured against, round by round.
struct Timed {
    std::vector<double> measured, against;
};

std::vector<double> ratios(const Timed& timed)
{
    std::vector<double> each;
    for (std::size_t i = 0; i < timed.measured.size(); ++i) each.push_back(timed.measured[i] / timed.against[i]);
    return each;
}

}  // namespace

LogSizeFigures measureLogSize(const BenchPaths& paths, int rounds, std::size_t fillBytes, FailedRounds& failed)
{
    LogSizeFigures figures;
    const TransferRig full(paths);
    const TransferRig small(paths);
    fill(full, fillBytes);
    // Both windows open on the same newest entry, so that they draw the same lines.
    for (const TransferRig* rig : {&full, &small}) timeEndToLogEntry(*rig, benchList, listLines, Stalls::Unwatched);

    Progress progress("log size", rounds,
                      "rounds of opening each window, a List and a Backup into each, and the floor's end");
    Timed opening, entries;
    std::vector<double> floors, ownerEnds;
    std::vector<double> stallsFull, stallsEmpty;
    EndFloor floor(paths);
    for (int round = 0; round < rounds; ++round) {
        const bool fullFirst = round % 2 == 0;
        double ms[2] = {};
        if (failed.run("opening round " + std::to_string(round + 1), [&] {
                for (const bool isFull : {fullFirst, !fullFirst}) ms[isFull] = timeOpening(isFull ? full : small);
            })) {
            opening.measured.push_back(ms[true]);
            opening.against.push_back(ms[false]);
        }
    }
    for (int round = 0; round < rounds; ++round) {
        double fullMs = 0, floorMs = 0;
        LogEntryRound empty;
        // Each of the three goes first in turn.
        const bool ended = failed.run("end-to-entry round " + std::to_string(round + 1), [&] {
            for (int step = 0; step < 3; ++step) {
                switch ((round + step) % 3) {
                case 0: fullMs = timeEndToLogEntry(full, benchList, listLines, Stalls::Unwatched).milliseconds; break;
                case 1: empty = intoEmptyLog(small, benchList, listLines, Stalls::Unwatched); break;
                default: floorMs = floor.time(); break;
                }
            }
        });
        if (ended) {
            entries.measured.push_back(fullMs);
            entries.against.push_back(empty.milliseconds);
            ownerEnds.push_back(empty.ownerEndMs);
            figures.listEntry = empty.entry;
            floors.push_back(floorMs);
        }
        const bool fullFirst = round % 2 == 0;
        double stalls[2] = {};
        if (failed.run("stall round " + std::to_string(round + 1), [&] {
                for (const bool isFull : {fullFirst, !fullFirst}) {
                    const LogEntryRound appended = isFull ? timeEndToLogEntry(full, benchBackup, backupLines, Stalls::Watched)
                                                          : intoEmptyLog(small, benchBackup, backupLines, Stalls::Watched);
                    stalls[isFull] = appended.longestStallMs;
                }
            })) {
            stallsFull.push_back(stalls[true]);
            stallsEmpty.push_back(stalls[false]);
        }
        progress.done(round + 1);
    }
    figures.rounds = static_cast<int>(entries.measured.size());
    figures.openRounds = static_cast<int>(opening.measured.size());
    figures.stallRounds = static_cast<int>(stallsFull.size());
    const HWND fullWindow = shownLogWindow(full);
    figures.fullLines = logLines(fullWindow);
    figures.fullBytes = logBytes(fullWindow);
    figures.openRatio = spread(ratios(opening));
    figures.openFullMs = median(opening.measured);
    figures.openOneMs = median(opening.against);
    figures.entryRatio = spread(ratios(entries));
    figures.floorRatio = spread(ratios({entries.against, floors}));
    figures.entryFullMs = median(entries.measured);
    figures.entryEmptyMs = median(entries.against);
    figures.floorMs = median(floors);
    figures.ownerEndEmptyMs = median(ownerEnds);
    figures.stallFullMs = median(stallsFull);
    figures.stallEmptyMs = median(stallsEmpty);
    figures.longestStallFullMs = *std::max_element(stallsFull.begin(), stallsFull.end());
    figures.longestStallEmptyMs = *std::max_element(stallsEmpty.begin(), stallsEmpty.end());
    return figures;
}

namespace {

// A ratio's median, its quartiles, and the medians of the two sides' own times.
std::string ratioValue(const Spread<double>& ratio, double measuredMs, double againstMs)
{
    return format("%.2f (%.2f to %.2f", ratio.median, ratio.lowerQuartile, ratio.upperQuartile) +
           format("; %.1f ms / %.1f ms)", measuredMs, againstMs);
}

std::string quartilesOf(int rounds)
{
    return format(" (median and quartiles of %.0f rounds)", rounds);
}

}  // namespace

std::vector<Row> logPhase(const BenchRun& run, FailedRounds& failed)
{
    const LogSizeFigures f = measureLogSize(run.paths, run.rounds, run.logFillBytes, failed);
    const std::string full = format("log at its bound (%.0f lines, %.2f MB)", static_cast<double>(f.fullLines),
                                    static_cast<double>(f.fullBytes) / 1048576.0);
    const std::string list = format("End to log entry of a %.0f-line List, ", listLines);
    return {
        {"Opening the Transfer Log, " + full + " / one entry" + quartilesOf(f.openRounds),
         ratioValue(f.openRatio, f.openFullMs, f.openOneMs), "<= 1.20", f.openRatio.median <= 1.20},
        {list + full + " / empty log" + quartilesOf(f.rounds), ratioValue(f.entryRatio, f.entryFullMs, f.entryEmptyMs),
         "<= 1.20", f.entryRatio.median <= 1.20},
        {list + "empty log / floor (a bare program told of its child's end)" + quartilesOf(f.rounds),
         ratioValue(f.floorRatio, f.entryEmptyMs, f.floorMs), "<= 6.00", f.floorRatio.median <= 6.00},
        {list + format("empty log (median of %.0f)", f.rounds),
         format("%.1f ms (the console's owner ended after %.1f ms)", f.entryEmptyMs, f.ownerEndEmptyMs),
         "<= 15 ms on an unloaded machine", f.entryEmptyMs <= 15},
        {format("Main window's longest stall in a %.0f-line Backup's append, empty log / ", backupLines) + full +
             format(" (median of %.0f each; longest of all)", f.stallRounds),
         format("%.1f ms / %.1f ms", f.stallEmptyMs, f.stallFullMs) +
             format(" (%.1f ms / %.1f ms)", f.longestStallEmptyMs, f.longestStallFullMs),
         "<= 10 ms", f.stallEmptyMs <= 10 && f.stallFullMs <= 10},
    };
}
