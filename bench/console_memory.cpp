// Each round starts both consoles, lets both print the same burst while the other is there, and reads
// both hosts' peaks while both are still held open; the bare program is the stand-in itself, started
// in a console of its own as any console program is.
#include "console_memory.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "child_process.h"
#include "main_window_ids.h"
#include "process_tree.h"
#include "progress.h"
#include "stats.h"
#include "stopwatch.h"
#include "transfer_rig.h"
#include "win32_failure.h"

namespace {

// The burst the owner's old tall buffer could not keep whole.
constexpr int linesPrinted = 13000;
constexpr const char* lastLine = "   RAM backup complete. 13000 files backed up, 0 skipped, 0 files failed.";
constexpr unsigned timeoutMs = 60000;

using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

// The row the console's cursor is on, or the one above when the cursor starts a row of its own.
std::string lastShownRow(HANDLE output)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return {};
    const SHORT row = static_cast<SHORT>(info.dwCursorPosition.X == 0 && info.dwCursorPosition.Y > 0
                                             ? info.dwCursorPosition.Y - 1
                                             : info.dwCursorPosition.Y);
    std::string cells(static_cast<std::size_t>(info.dwSize.X), ' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(output, cells.data(), info.dwSize.X, {0, row}, &read);
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

// The host of the console the process runs in, once that console shows the last line: found by
// attaching to the console for the moment, which its program does not notice.
DWORD hostShowingLastLine(DWORD process)
{
    const Stopwatch waited;
    for (;;) {
        FreeConsole();
        DWORD host = 0;
        if (AttachConsole(process)) {
            const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (output != INVALID_HANDLE_VALUE) {
                if (lastShownRow(output) == lastLine) GetWindowThreadProcessId(GetConsoleWindow(), &host);
                CloseHandle(output);
            }
            FreeConsole();
        }
        if (host) return host;
        if (waited.milliseconds() > timeoutMs) throw Failure(WAIT_TIMEOUT, "a console never showed its last line");
        Sleep(10);
    }
}

double peakWorkingSet(DWORD process)
{
    const Handle opened(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process), &CloseHandle);
    if (!opened) throw win32Failure(GetLastError());
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(opened.get(), &counters, sizeof counters)) throw win32Failure(GetLastError());
    return static_cast<double>(counters.PeakWorkingSetSize);
}

// The stand-in that the window's transfer runs, below its console's owner and interpreter.
DWORD runningStandIn(DWORD window)
{
    const Stopwatch waited;
    for (;;) {
        for (const PROCESSENTRY32& each : descendantsOf(window))
            if (lstrcmpiA(each.szExeFile, "pilot-xfer.exe") == 0) return each.th32ProcessID;
        if (waited.milliseconds() > timeoutMs) throw Failure(WAIT_TIMEOUT, "the transfer ran no pilot-xfer");
        Sleep(1);
    }
}

struct Peaks {
    double transfer = 0;
    double usual = 0;
};

Peaks measureRound(const TransferRig& rig, const BenchPaths& paths)
{
    const std::size_t before = rig.standIn().records().size();
    Peaks peaks;
    {
        const HeldStandIns held(rig.standIn());
        rig.dovra().click(ids::Backup);
        const DWORD transfer = runningStandIn(rig.dovra().processId());
        // Maximized, as the transfer's console is, which widens a buffer to the window under Wine.
        const ChildProcess bare('"' + paths.standInFolder + "\\pilot-xfer.exe\" -l", paths.directFolder,
                                CREATE_NEW_CONSOLE, SW_SHOWMAXIMIZED);
        peaks.transfer = peakWorkingSet(hostShowingLastLine(transfer));
        peaks.usual = peakWorkingSet(hostShowingLastLine(bare.id()));
        rig.standIn().release();
        if (!bare.waitForExit(timeoutMs)) throw Failure(WAIT_TIMEOUT, "the bare console's program did not end");
    }
    rig.awaitEnd(before + 1, ids::Backup);
    return peaks;
}

}  // namespace

ConsoleMemoryFigures measureConsoleMemory(const BenchPaths& paths, int rounds)
{
    const TransferRig rig(paths);
    rig.standIn().print(linesPrinted, lastLine);
    Progress progress("console", rounds, "rounds of a transfer's console beside a usual one");
    std::vector<double> ratios, transfers, usuals;
    for (int round = 0; round < rounds; ++round) {
        const Peaks peaks = measureRound(rig, paths);
        ratios.push_back(peaks.transfer / peaks.usual);
        transfers.push_back(peaks.transfer);
        usuals.push_back(peaks.usual);
        progress.done(round + 1);
    }
    return {rounds, spread(transfers).median, spread(usuals).median, spread(ratios).median};
}

Row consoleMemoryRow(const ConsoleMemoryFigures& f)
{
    return {format("Console host's peak working set, a transfer's console / a usual console (%.0f lines printed; "
                   "median of %.0f)",
                   linesPrinted, f.rounds),
            format("%.2f (%.1f MB / %.1f MB)", f.ratio, f.transferPeakBytes / 1048576.0, f.usualPeakBytes / 1048576.0),
            "<= 2.00", f.ratio <= 2.0};
}

std::vector<Row> consolePhase(const BenchRun& run, FailedRounds&)
{
    return {consoleMemoryRow(measureConsoleMemory(run.paths, 3))};
}
