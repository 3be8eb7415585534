#include "transfer_status.h"

#include <algorithm>

#include "message_format.h"
#include "messages.h"
#include "transfer_log.h"

namespace {

// The hour and minute it ended: the report may come later than the end, when a box held it back.
std::string endedAtText(const EndedTransfer& transfer)
{
    return hourAndMinute(endedAt(transfer.startedAt, transfer.durationMs));
}

}  // namespace

std::string elapsedText(std::uint64_t milliseconds)
{
    const std::uint64_t seconds = milliseconds / 1000;
    const std::uint64_t hours = seconds / 3600;
    const std::string minutes = std::to_string(seconds / 60 % 60);
    return (hours > 0 ? std::to_string(hours) + ":" + twoDigits(static_cast<int>(seconds / 60 % 60)) : minutes) + ":" +
           twoDigits(static_cast<int>(seconds % 60));
}

std::string endedStatusText(const EndedTransfer& transfer)
{
    const TransferOutcome outcome = howItEnded(transfer);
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

void TransferStatus::started(const TransferStart& transfer)
{
    running_.push_back({transfer.operation, transfer.port, clock_.milliseconds()});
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
    if (ending != running_.end()) running_.erase(ending);
    if (running_.empty()) {
        bar_.runClock(false);
        bar_.show(endedStatusText(transfer));
    } else {
        showRunning();
    }
    if (howItEnded(transfer).failed) failedUnseen_ = true;
    showProgress();
    if (!inForeground) taskbar_.flash();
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
    for (const Running& each : running_) {
        if (!said.empty()) said += text::statusBetween;
        said += fill(text::statusRunning, {{"operation", each.operation},
                                           {"port", std::to_string(each.port)},
                                           {"elapsed", elapsedText(now - each.since)}});
    }
    bar_.show(said);
}

// Only a change reaches the taskbar, so that an activation before any transfer loads nothing.
void TransferStatus::showProgress()
{
    const TaskbarProgress wanted = failedUnseen_      ? TaskbarProgress::Error
                                   : running_.empty() ? TaskbarProgress::None
                                                      : TaskbarProgress::Busy;
    if (wanted == shown_) return;
    shown_ = wanted;
    taskbar_.progress(wanted);
}

TaskId WatchedShell::start(const std::string& path, const TransferStart& transfer)
{
    const TaskId task = ShellForwarder::start(path, transfer);
    if (task != 0) status_.started(transfer);
    return task;
}
