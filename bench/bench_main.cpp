// dovra-bench: measures Dovra against the floors that a bare and a themed Win32 window set and
// prints the figures, each with its target, as a Markdown table; progress goes to stderr.
//   usage: dovra-bench [--pairs N] [--soak N] [--only PHASE]
//          (defaults: 20 pairs, 1000 transfers, every phase; PHASE: startup, latency, log, copy, folder,
//          sizes, soak, console, progress,
//          choosing)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "bench_paths.h"
#include "choosing.h"
#include "console_memory.h"
#include "failure.h"
#include "folder_reading.h"
#include "latency.h"
#include "log_copy.h"
#include "log_size.h"
#include "progress_cost.h"
#include "resource_counts.h"
#include "sizes.h"
#include "soak.h"
#include "startup.h"
#include "transfer_log.h"

namespace {

struct Options {
    int pairs = 20;
    int soakTransfers = 1000;
    // Empty for every phase.
    std::string only;

    bool runs(const char* phase) const { return only.empty() || only == phase; }
};

constexpr const char* phases[] = {"startup", "latency", "log", "copy", "folder", "sizes", "soak", "console", "progress", "choosing"};

struct Row {
    std::string figure;
    std::string value;
    std::string target;
    bool holds;
};

std::string format(const char* pattern, double a, double b = 0, double c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0 &&
            std::any_of(std::begin(phases), std::end(phases),
                        [&](const char* phase) { return std::strcmp(phase, argv[i + 1]) == 0; }))
            options.only = argv[i + 1];
        else if (std::strcmp(argv[i], "--pairs") == 0 && value > 0)
            options.pairs = value;
        else if (std::strcmp(argv[i], "--soak") == 0 && value >= 2)
            options.soakTransfers = value;
        else
            throw Failure(ERROR_INVALID_PARAMETER, std::string("unknown option or bad value: ") + argv[i]);
    }
    return options;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

Row sizeRow(const char* program, const ProgramSize& size, double limitKb)
{
    double kb = static_cast<double>(size.bytes) / 1024.0;
    std::string value = format("%.0f KB", kb);
    if (!size.windows7Faults.empty()) value += "; " + joined(size.windows7Faults);
    return {std::string(program) + " size", value, format("<= %.0f KB, only what Windows 7 has", limitKb),
            kb <= limitKb && size.windows7Faults.empty()};
}

Row countRow(const char* what, DWORD first, DWORD last, int stretch)
{
    return {std::string("Soak: ") + what + format(", least of first / last %.0f", stretch),
            format("%.0f / %.0f", first, last), "no growth", last <= first};
}

struct Floor {
    const char* name;
    const FloorFigures& figures;
    double startupLimit;
};

void addStartupRows(std::vector<Row>& rows, const StartupFigures& s)
{
    const Floor floors[] = {{"bare window", s.bare, 1.10}, {"themed window", s.themed, 1.00}};
    for (const Floor& floor : floors) {
        const FloorFigures& f = floor.figures;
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
}

void addLatencyRows(std::vector<Row>& rows, const LatencyFigures& l)
{
    rows.push_back({format("Transfer latency, Backup click / direct start (median of %.0f pairs)", l.pairs),
                    format("%.2f (%.0f ms / %.0f ms)", l.ratio, l.clickMs, l.directMs), "<= 1.20",
                    l.ratio <= 1.20});
}

// A ratio's median, its quartiles, and the medians of the two sides' own times.
std::string ratioValue(const Spread<double>& ratio, double measuredMs, double againstMs)
{
    return format("%.2f (%.2f to %.2f", ratio.median, ratio.lowerQuartile, ratio.upperQuartile) +
           format("; %.1f ms / %.1f ms)", measuredMs, againstMs);
}

void addLogSizeRows(std::vector<Row>& rows, const LogSizeFigures& f)
{
    const std::string full = format("log at its bound (%.0f lines, %.2f MB)", static_cast<double>(f.fullLines),
                                    static_cast<double>(f.fullBytes) / 1048576.0);
    const std::string rounds = format(" (median and quartiles of %.0f rounds)", f.rounds);
    rows.push_back({"Opening the Transfer Log, " + full + " / one entry" + rounds,
                    ratioValue(f.openRatio, f.openFullMs, f.openOneMs), "<= 1.20", f.openRatio.median <= 1.20});
    rows.push_back({format("End to log entry of a %.0f-line List, ", listLines) + full + " / empty log" + rounds,
                    ratioValue(f.entryRatio, f.entryFullMs, f.entryEmptyMs), "<= 1.20", f.entryRatio.median <= 1.20});
    rows.push_back({format("End to log entry of a %.0f-line List, empty log / floor (a bare program told of its "
                           "child's end)",
                           listLines) +
                        rounds,
                    ratioValue(f.floorRatio, f.entryEmptyMs, f.floorMs), "<= 3.00", f.floorRatio.median <= 3.00});
    rows.push_back({format("End to log entry of a %.0f-line List, empty log (median of %.0f)", listLines, f.rounds),
                    format("%.1f ms (the console's owner ended after %.1f ms)", f.entryEmptyMs,
                           f.ownerEndEmptyMs),
                    "<= 50 ms on an unloaded machine", f.entryEmptyMs <= 50});
    rows.push_back({format("Main window's longest stall in a %.0f-line Backup's append, empty log / ", backupLines) +
                        full + format(" (median of %.0f each; longest of all)", f.rounds),
                    format("%.1f ms / %.1f ms", f.stallEmptyMs, f.stallFullMs) +
                        format(" (%.1f ms / %.1f ms)", f.longestStallEmptyMs, f.longestStallFullMs),
                    "<= 50 ms", f.stallEmptyMs <= 50 && f.stallFullMs <= 50});
}

void addSoakRows(std::vector<Row>& rows, const SoakFigures& s)
{
    rows.push_back({"Soak: transfers / stand-in records (with the wrong flag)",
                    format("%.0f / %.0f (%.0f)", s.transfers, static_cast<double>(s.records),
                           static_cast<double>(s.misrouted)),
                    "equal (0)", s.records == static_cast<std::size_t>(s.transfers) && s.misrouted == 0});
    rows.push_back({"Soak: command file left behind", s.commandFileLeft ? "yes" : "no", "no", !s.commandFileLeft});
    rows.push_back(countRow("handles", s.first.handles, s.last.handles, s.stretch));
    rows.push_back(countRow("GDI objects", s.first.gdiObjects, s.last.gdiObjects, s.stretch));
    rows.push_back(countRow("USER objects", s.first.userObjects, s.last.userObjects, s.stretch));
}

void print(const std::vector<Row>& rows, bool soaked)
{
    std::printf("| Figure | Value | Target | Holds |\n| --- | --- | --- | --- |\n");
    for (const auto& row : rows)
        std::printf("| %s | %s | %s | %s |\n", row.figure.c_str(), row.value.c_str(), row.target.c_str(),
                    row.holds ? "yes" : "**no**");
    if (soaked) std::printf("\nResource counts: %s.\n", resourceCountsSource().c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        Options options = parse(argc, argv);
        BenchPaths paths = locateBenchPaths();
        std::vector<Row> rows;
        if (options.runs("startup")) addStartupRows(rows, measureStartup(paths, options.pairs));
        if (options.runs("latency")) addLatencyRows(rows, measureLatency(paths, options.pairs));
        if (options.runs("log")) addLogSizeRows(rows, measureLogSize(paths, options.pairs, sessionLogBound));
        if (options.runs("copy")) {
            const LogCopyRow copy = logCopyRow(measureLogCopy(options.pairs));
            rows.push_back({copy.figure, copy.value, copy.target, copy.holds});
        }
        if (options.runs("folder"))
            for (const FolderBenchRow& row : measureBackupFolder(paths, options.pairs))
                rows.push_back({row.figure, row.value, row.target, row.holds});
        if (options.runs("sizes")) {
            SizeFigures sizes = measureSizes(paths);
            rows.push_back(sizeRow("Dovra.exe", sizes.dovra, 400));
            rows.push_back(sizeRow("hotsync-signal.exe", sizes.hotsyncSignal, 100));
        }
        if (options.runs("soak")) addSoakRows(rows, measureSoak(paths, options.soakTransfers));
        if (options.runs("console"))
            rows.push_back(std::make_from_tuple<Row>(consoleMemoryRow(measureConsoleMemory(paths, 3)).fields()));
        if (options.runs("progress"))
            for (const auto& row : progressRows(measureProgress(paths, options.pairs, 3)))
                rows.push_back({row.figure, row.value, row.target, row.holds});
        if (options.runs("choosing"))
            for (const auto& row : measureChoosing(options.pairs)) rows.push_back({row.figure, row.value, row.target, row.holds});
        print(rows, options.runs("soak"));
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "dovra-bench: error %ld: %s\n", failure.number(), failure.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dovra-bench: %s\n", error.what());
        return 2;
    }
}
