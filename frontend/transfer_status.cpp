/*
 * Keeps the status bar and the taskbar button in step with the running transfers. WatchedShell
 * passes a start on once the shell has given it a task id; from then on reported() matches console
 * text to its transfer by that id, while ended() matches by port and operation. Both, and the
 * clock's tick(), redraw from the same list, running_, so each transfer's counter, times and total
 * live in its entry there. showProgress() derives the bar and the taskbar state anew each time and
 * passes on only what differs from the last.
 */
#include "transfer_status.h"

#include <algorithm>

#include "clock_text.h"
#include "message_format.h"
#include "messages.h"
#include "transfer_log.h"

namespace {

// The singular is for exactly 1, so a count of 0 takes the plural.
std::string unitText(ItemUnit unit, std::size_t count)
{
    if (unit == ItemUnit::Files) return count == 1 ? text::statusFile : text::statusFiles;
    return count == 1 ? text::statusDatabase : text::statusDatabases;
}

std::string countText(const ItemCounter& items, const std::optional<ItemTotal>& total)
{
    const std::string done = std::to_string(items.count());
    if (!total) return fill(text::statusCountSoFar, {{"done", done}, {"unit", unitText(items.unit(), items.count())}});
    // The organizer gained databases since its List: never more done than there are.
    const std::size_t all = std::max(total->count, items.count());
    // The unit agrees with the total, not with what is done: 1 of 5 takes the plural, 1 of 1 the
    // singular. With 42 done of a listed 40, both numbers read 42.
    return fill(total->approximate ? text::statusCountOfAbout : text::statusCountOf,
                {{"done", done}, {"total", std::to_string(all)}, {"unit", unitText(items.unit(), all)}});
}

std::string leftText(int minutes)
{
    return minutes == 0 ? text::statusUnderAMinuteLeft
                        : fill(text::statusMinutesLeft, {{"minutes", std::to_string(minutes)}});
}

// The hour and minute it ended: the report may come later than the end, when a box held it back.
std::string endedAtText(const EndedTransfer& transfer)
{
    return hourAndMinute(endedAt(transfer.startedAt, transfer.durationMs));
}

}  // namespace

std::string endedStatusText(const EndedTransfer& transfer)
{
    const TransferOutcome outcome = howItEnded(transfer);
    // A reason comes first because it means the transfer never ran, so there is no line or
    // duration to tell.
    const char* said = !outcome.reason.empty() ? text::statusNotStarted
                       : outcome.line.empty()  ? text::statusEnded
                                               : text::statusEndedWithLine;
    return fill(said,
                {{"operation", transfer.start.operation},
                 {"port", std::to_string(transfer.start.port)},
                 {"how", outcome.words},
                 {"time", endedAtText(transfer)},
                 {"elapsed", elapsedText(transfer.durationMs)},
                 {"line", outcome.line},
                 {"reason", outcome.reason}});
}

void TransferStatus::started(const TransferStart& transfer, TaskId task)
{
    // The total is worked out once, here, and stays the same for the whole run.
    running_.emplace_back(transfer, task, clock_.milliseconds(), itemTotal(transfer, listed_, facts_));
    // Only the first transfer starts the clock; ended() stops it when the last one goes.
    if (running_.size() == 1) bar_.runClock(true);
    showRunning();
    showProgress();
}

// One transfer runs on a port at a time, so the oldest on its port is the one that ended.
void TransferStatus::ended(const EndedTransfer& transfer, bool inForeground)
{
    const auto ending = std::find_if(running_.begin(), running_.end(), [&](const Running& each) {
        return each.port == transfer.start.port && each.operation == transfer.start.operation;
    });
    // With no matching entry the others stay as they are, and the status text below is still
    // chosen by whether any are left.
    if (ending != running_.end()) running_.erase(ending);
    if (running_.empty()) {
        bar_.runClock(false);
        bar_.show(endedStatusText(transfer));
    } else {
        showRunning();
    }
    // Set before showProgress(), which reads it. It outlasts later starts and successes until
    // activated() clears it.
    if (howItEnded(transfer).failed) failedUnseen_ = true;
    showProgress();
    if (!inForeground) taskbar_.flash();
}

void TransferStatus::reported(TaskId task, std::string_view text)
{
    const auto running = std::find_if(running_.begin(), running_.end(),
                                      [&](const Running& each) { return each.task == task; });
    // Text for a task with no entry is dropped.
    if (running == running_.end() || !running->items.counts()) return;
    const NewConsoleLines::Lines lines = running->lines.next(text);
    running->items.feed(lines.complete, lines.unfinished);
    ItemTimes& times = running->times;
    const std::size_t count = running->items.count();
    // An unchanged count must not move lastAt, from which the time spent on the item in hand is
    // measured.
    if (count == times.count) return;
    const std::uint64_t now = clock_.milliseconds();
    // The first report may already show several items. If it shows 5, the rate is measured from
    // those 5, and no time left is given before the count reaches 8.
    if (times.count == 0) times = {count, now, count, now};
    times.count = count;
    times.lastAt = now;
    showRunning();
    showProgress();
}

void TransferStatus::tick()
{
    if (!running_.empty()) showRunning();
}

void TransferStatus::activated()
{
    failedUnseen_ = false;
    showProgress();
}

void TransferStatus::showRunning()
{
    const std::uint64_t now = clock_.milliseconds();
    std::string said;
    for (Running& each : running_) {
        if (!said.empty()) said += text::statusBetween;
        said += runningText(each, now);
    }
    bar_.show(said);
}

std::string TransferStatus::runningText(Running& running, std::uint64_t now)
{
    const ItemCounter& items = running.items;
    const std::string port = std::to_string(running.port);
    const std::string elapsed = elapsedText(now - running.since);
    // Without a total, a count of 0 says nothing yet, so the plain text is used; with one, "0
    // done" is still shown against it.
    if (!items.counts() || (items.count() == 0 && !running.total))
        return fill(text::statusRunning, {{"operation", running.operation}, {"port", port}, {"elapsed", elapsed}});
    std::string left;
    // Each redraw moves the minutes said by one at most: after 5, an estimate of 9 gives 6, then 7
    // on the next redraw. That memory is why the entry is taken by non-const reference.
    if (running.total)
        if (const auto ms = millisecondsLeft(running.times, running.total->count, now - running.since, now))
            left = leftText(running.minutes.next(minutesLeft(*ms)));
    return fill(text::statusRunningWithCount,
                {{"operation", running.operation},
                 {"port", port},
                 {"count", countText(items, running.total)},
                 {"item", items.item().empty() ? std::string() : fill(text::statusItem, {{"name", items.item()}})},
                 {"elapsed", elapsed},
                 {"left", left}});
}

// Two at once show their sum; one whose total is not known leaves nothing to fill to.
BarProgress TransferStatus::barProgress() const
{
    if (running_.empty()) return {};
    BarProgress sum{BarProgress::Kind::Filled, 0, 0};
    for (const Running& each : running_) {
        if (!each.items.counts() || !each.total) return {BarProgress::Kind::Moving, 0, 0};
        sum.done += each.items.count();
        // Raised to the count, so that the sum is never overfull: 3 of 10 and 5 of 4 give 8 of 15.
        sum.total += std::max(each.total->count, each.items.count());
    }
    return sum;
}

// Only a change reaches the taskbar, so that an activation before any transfer loads nothing.
void TransferStatus::showProgress()
{
    const BarProgress bar = barProgress();
    if (bar != barShown_) bar_.showProgress(bar);
    barShown_ = bar;
    // An unseen failure outranks the progress of transfers still running; the status bar's own
    // progress is not affected by it.
    const TaskbarProgress wanted = failedUnseen_                           ? TaskbarProgress::Error
                                   : bar.kind == BarProgress::Kind::Hidden ? TaskbarProgress::None
                                   : bar.kind == BarProgress::Kind::Moving ? TaskbarProgress::Busy
                                                                           : TaskbarProgress::Filled;
    if (wanted != shown_) {
        shown_ = wanted;
        // Forgotten on every change of state, so that going from Filled to Error and back sends
        // the numbers again even if they are still 3 of 10.
        filledShown_.reset();
        taskbar_.progress(wanted);
    }
    if (wanted != TaskbarProgress::Filled || filledShown_ == std::pair(bar.done, bar.total)) return;
    filledShown_ = std::pair(bar.done, bar.total);
    taskbar_.filled(bar.done, bar.total);
}

TaskId WatchedShell::start(const std::string& path, const TransferStart& transfer)
{
    const TaskId task = ShellForwarder::start(path, transfer);
    // A task id of 0 adds no entry, since no report could be matched to it.
    if (task != 0) status_.started(transfer, task);
    return task;
}
