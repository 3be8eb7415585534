// The report's cost is taken in this process, on the window program's own code: the report's bytes
// decoded as the window decodes them, then told to the status as the window tells it, with the
// system's status bar showing the words. The stall is the real Dovra's, watched from outside.
#include "progress_cost.h"

#include <windows.h>

#include <cstdio>
#include <optional>

#include "console_report.h"
#include "dovra_driver.h"
#include "failure.h"
#include "form_fields.h"
#include "progress.h"
#include "stall_watch.h"
#include "stats.h"
#include "status_bar_win32.h"
#include "stopwatch.h"
#include "transfer_facts_win32.h"
#include "transfer_rig.h"
#include "transfer_status.h"
#include "win32_failure.h"

namespace {

constexpr int shortReport = 40;
constexpr int longReport = 4000;
constexpr int newLinesEachReport = 10;
// Each pair of rounds times this many reports of either length.
constexpr int reportsEachRound = 50;
constexpr int stallLines = 5000;
constexpr unsigned stallTimeoutMs = 60000;

struct NoTaskbar : Taskbar {
    void progress(TaskbarProgress) override {}
    void filled(std::uint64_t, std::uint64_t) override {}
    void flash() override {}
};

std::string backupLines(int from, int count)
{
    std::string lines;
    for (int i = from; i < from + count; ++i)
        lines += "   [+][" + std::to_string(i) + "   ][RAM ] Backing up 'BenchDB" + std::to_string(i) +
                 "', 1234 bytes, 2 KiB...\n";
    return lines;
}

std::string reportBytes(const std::string& text)
{
    ConsoleReport report;
    report.host = 1;
    report.text = text;
    return encodeConsoleReport(report);
}

// A status bar on a window of its own that is never shown, in the window program's classes.
class StatusRig {
public:
    StatusRig()
    {
        window_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (!window_) throw win32Failure(GetLastError());
        bar_.create(window_, GetModuleHandleW(nullptr), 1, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    ~StatusRig() { DestroyWindow(window_); }
    StatusRig(const StatusRig&) = delete;
    StatusRig& operator=(const StatusRig&) = delete;

    // The milliseconds that a report of `lines` lines takes, of which the last few are new.
    double timeReport(int lines)
    {
        const TaskId task = ++tasks_;
        const TransferStart start{"Backup", 3, 9600, "pilot-xfer -p COM3 -b C:\\bench", "bench"};
        status_.started(start, task);
        const std::string before = backupLines(1, lines - newLinesEachReport);
        status_.reported(task, decodeConsoleReport(reportBytes(before))->text);
        const std::string bytes = reportBytes(before + backupLines(lines - newLinesEachReport + 1, newLinesEachReport));
        const Stopwatch watch;
        const auto report = decodeConsoleReport(bytes);
        status_.reported(task, report->text);
        const double milliseconds = watch.milliseconds();
        EndedTransfer ended;
        ended.start = start;
        status_.ended(ended, true);
        return milliseconds;
    }

private:
    HWND window_ = nullptr;
    StatusBarWin32 bar_;
    NoTaskbar taskbar_;
    TickClock clock_;
    ListedDatabases listed_;
    TransferFactsWin32 facts_;
    TransferStatus status_{bar_, taskbar_, clock_, listed_, facts_};
    TaskId tasks_ = 0;
};

struct ReportFigures {
    Spread<double> ratio;
    double longMs;
    double shortMs;
};

// The two lengths take turns at going first.
ReportFigures measureReports(int rounds)
{
    StatusRig rig;
    std::vector<double> ratios, longs, shorts;
    Progress progress("progress: reports", rounds, "rounds");
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < reportsEachRound; ++i) {
            const bool longFirst = (round + i) % 2 == 0;
            const double first = rig.timeReport(longFirst ? longReport : shortReport);
            const double second = rig.timeReport(longFirst ? shortReport : longReport);
            const double longMs = longFirst ? first : second;
            const double shortMs = longFirst ? second : first;
            longs.push_back(longMs);
            shorts.push_back(shortMs);
            ratios.push_back(longMs / shortMs);
        }
        progress.done(round + 1);
    }
    return {spread(ratios), median(longs), median(shorts)};
}

// From the click until the status bar has counted every database, with the stand-in held so that
// the transfer runs on until then.
double longestStall(const TransferRig& rig)
{
    const std::string counted = std::to_string(stallLines) + " databases so far";
    const std::size_t recordsBefore = rig.standIn().records().size();
    double longest = 0;
    {
        const HeldStandIns held(rig.standIn());
        StallWatch watch(rig.dovra().window());
        rig.dovra().click(ids::Backup);
        const bool came = driver::waitFor(
            [&] { return rig.dovra().text(ids::StatusBar).find(counted) != std::string::npos; }, stallTimeoutMs);
        longest = watch.stop();
        if (!came) throw Failure(WAIT_TIMEOUT, "the status bar never said \"" + counted + "\"");
    }
    rig.awaitEnd(recordsBefore, ids::Backup);
    return longest;
}

}  // namespace

ProgressFigures measureProgress(const BenchPaths& paths, int rounds, int stallRounds)
{
    const ReportFigures reports = measureReports(rounds);
    std::vector<double> stalls;
    {
        const TransferRig rig(paths, stallLines);
        Progress progress("progress: stalls", stallRounds, "Backups");
        for (int round = 0; round < stallRounds; ++round) {
            stalls.push_back(longestStall(rig));
            progress.done(round + 1);
        }
    }
    return {static_cast<double>(rounds) * reportsEachRound, reports.ratio, reports.longMs, reports.shortMs,
            median(stalls)};
}

std::vector<Row> progressRows(const ProgressFigures& f)
{
    const Spread<double>& ratio = f.reportRatio;
    return {
        {format("A console's report at %.0f lines / at %.0f lines, %.0f of them new (median and quartiles of %.0f pairs)",
                longReport, shortReport, newLinesEachReport, f.reportPairs),
         format("%.2f (%.2f to %.2f", ratio.median, ratio.lowerQuartile, ratio.upperQuartile) +
             format("; %.3f ms / %.3f ms)", f.longReportMs, f.shortReportMs),
         "<= 1.20", ratio.median <= 1.20},
        {format("Main window's longest stall while a %.0f-line Backup's reports arrive (median of the Backups)",
                stallLines),
         format("%.1f ms", f.stallMs), "<= 50 ms", f.stallMs <= 50},
    };
}

std::vector<Row> progressPhase(const BenchRun& run, FailedRounds&)
{
    return progressRows(measureProgress(run.paths, run.rounds, 3));
}
