// The direct start is made as Dovra's shell makes it, so that both sides pay for the same console.
#include "latency.h"

#include <windows.h>

#include <vector>

#include "child_process.h"
#include "main_window_ids.h"
#include "progress.h"
#include "stats.h"
#include "stopwatch.h"
#include "transfer_rig.h"
#include "win32_failure.h"

namespace {

// Applies separately to the wait for the record and to the wait for the interpreter's end.
constexpr unsigned runTimeoutMs = 20000;

void writeFile(const std::string& path, const std::string& content)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    // Kept before CloseHandle, which may replace the thread's last error.
    DWORD error = GetLastError();
    CloseHandle(file);
    // A write that succeeds but falls short leaves no error code of its own, so ERROR_WRITE_FAULT
    // stands in for it.
    if (!ok || written != content.size()) throw win32Failure(ok ? ERROR_WRITE_FAULT : error);
}

// Started as Dovra's shell starts it: through cmd, in a new maximized console, from its folder.
double startDirectly(const BenchPaths& paths, const StandInWorld& standIn)
{
    const std::string commandFile = paths.directFolder + "\\p$xfer~.bat";
    writeFile(commandFile, rigBackupCommandFile);
    // Counted before the start, so that the wait is for this start's record: with 6 there already,
    // it waits for the 7th.
    std::size_t before = standIn.records().size();
    Stopwatch clock;
    ChildProcess interpreter('"' + commandFile + '"', paths.directFolder, CREATE_NEW_CONSOLE, SW_SHOWMAXIMIZED);
    if (!standIn.waitForRecords(before + 1, runTimeoutMs))
        throw Failure(WAIT_TIMEOUT, "no stand-in record from the command file started directly");
    // Read as soon as the record is seen, so the interpreter's own ending is not part of the time.
    double milliseconds = clock.milliseconds();
    // The interpreter reads its command file as it goes, so the file may be deleted only after it
    // has ended.
    if (!interpreter.waitForExit(runTimeoutMs)) throw win32Failure(WAIT_TIMEOUT);
    DeleteFileA(commandFile.c_str());
    return milliseconds;
}

// What the stand-in was started with, apart from the working directory, which differs.
std::string commandOf(const std::vector<StandInRecord>& records)
{
    // Takes the newest record only, so it has to be called right after the start it is to
    // describe.
    return records.empty() ? std::string() : "PILOTRATE=" + records.back().pilotRate + records.back().arguments;
}

}  // namespace

LatencyFigures measureLatency(const BenchPaths& paths, int pairs, FailedRounds& failed)
{
    TransferRig rig(paths);
    LatencyFigures figures;
    std::vector<double> ratios, clicks, directs;
    Progress progress("latency", pairs, "pairs of a Backup click and a direct start");
    for (int pair = 0; pair < pairs; ++pair) {
        double click = 0, direct = 0;
        const bool complete = failed.run("latency pair " + std::to_string(pair + 1), [&] {
            // The side that goes first changes with every pair, so that what the first start warms
            // up does not favour one side throughout. The commands are noted in the even pairs.
            if (pair % 2 == 0) {
                click = rig.transfer(ids::Backup);
                figures.clickCommand = commandOf(rig.standIn().records());
                direct = startDirectly(paths, rig.standIn());
                figures.directCommand = commandOf(rig.standIn().records());
            } else {
                direct = startDirectly(paths, rig.standIn());
                click = rig.transfer(ids::Backup);
            }
        });
        // A pair in which either side failed adds nothing, which keeps the three lists equally
        // long and each ratio made of two real times.
        if (complete) {
            ratios.push_back(click / direct);
            clicks.push_back(click);
            directs.push_back(direct);
        }
        progress.done(pair + 1);
    }
    // The pairs that were completed, not those asked for: 20 with one failed are reported as 19.
    figures.pairs = static_cast<int>(ratios.size());
    figures.ratio = median(ratios);
    figures.clickMs = median(clicks);
    figures.directMs = median(directs);
    return figures;
}

std::vector<Row> latencyPhase(const BenchRun& run, FailedRounds& failed)
{
    const LatencyFigures l = measureLatency(run.paths, run.rounds, failed);
    return {{format("Transfer latency, Backup click / direct start (median of %.0f pairs)", l.pairs),
             format("%.2f (%.0f ms / %.0f ms)", l.ratio, l.clickMs, l.directMs), "<= 1.20", l.ratio <= 1.20}};
}
