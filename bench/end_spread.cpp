/*
 * Runs one List after another, each into an emptied log, and makes two rows of the times: their
 * 95th percentile and the number of ends that gave no time. A single List outside the count comes
 * first, since the rounds rely on the log window it opens.
 */
#include "end_spread.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "log_entry.h"
#include "log_size.h"
#include "progress.h"
#include "stats.h"
#include "transfer_rig.h"

std::vector<Row> endSpreadPhase(const BenchRun& run, FailedRounds& failed)
{
    const TransferRig rig(run.paths);
    // The first List opens the log window, which each later round's Clear needs.
    timeEndToLogEntry(rig, benchList, listLines, Stalls::Unwatched);
    const int ends = run.rounds * endsPerRound;
    std::vector<double> times;
    Progress progress("ends", ends, "Lists' ends to their entries");
    for (int end = 0; end < ends; ++end) {
        failed.run("end " + std::to_string(end + 1), [&] {
            // The time is added only after intoEmptyLog returns, so an end that raises leaves none
            // behind.
            times.push_back(intoEmptyLog(rig, benchList, listLines, Stalls::Unwatched).milliseconds);
        });
        progress.done(end + 1);
    }
    if (times.empty()) throw Failure(WAIT_TIMEOUT, "no List's entry came");
    // With 20 rounds there are 200 ends; 198 times then mean 2 missing, and the second row fails.
    const double missing = static_cast<double>(ends) - static_cast<double>(times.size());
    const double slowest = *std::max_element(times.begin(), times.end());
    return {
        {format("End to log entry of a %.0f-line List, empty log, 95th percentile of ", listLines) +
             format("%.0f in a row (the load average follows the table)", ends),
         format("%.1f ms (median %.1f ms, slowest %.1f ms)", percentile(times, 0.95), median(times), slowest),
         "<= 100 ms under load", percentile(times, 0.95) <= 100},
        {"Entries late (not shown 3 s after the console's owner ended) or missing", format("%.0f", missing), "0",
         missing == 0},
    };
}
