// An entry is built from the facts the shell reported; every word of it comes from messages.h.
#include "transfer_log.h"

#include <algorithm>
#include <optional>

#include "clock_text.h"
#include "console_lines.h"
#include "device_names.h"
#include "error_signs.h"
#include "failure.h"
#include "listed_databases.h"
#include "message_format.h"
#include "messages.h"

namespace {

// cmd's status when it found no program of the name.
constexpr unsigned long programNotFound = 9009;

constexpr std::string_view lineEnd = "\r\n";

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The key that stopped the transfer, or nothing when none did.
const char* stoppingKey(TransferEnding ending)
{
    switch (ending) {
    case TransferEnding::StoppedWithCtrlC: return text::keyCtrlC;
    case TransferEnding::StoppedWithCtrlBreak: return text::keyCtrlBreak;
    case TransferEnding::Exited:
    case TransferEnding::ConsoleClosed:
    case TransferEnding::OwnerEnded: break;
    }
    return nullptr;
}

// The last `count` of the lines, in their order.
std::vector<std::string_view> lastOf(std::vector<std::string_view> lines, std::size_t count)
{
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

std::string joined(const std::string& first, const std::vector<std::string_view>& lines, std::string_view gap)
{
    std::string report = first;
    if (!lines.empty()) report += gap;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) report += lineEnd;
        report += trimmedRight(lines[i]);
    }
    return report;
}

// The line as the user reads it: without pilot-xfer's indent and trailing blanks.
std::string plainLine(std::string_view line)
{
    return std::string(withoutIndent(trimmedRight(line)));
}

std::vector<std::string_view> notBlank(const std::vector<std::string_view>& lines)
{
    std::vector<std::string_view> shown;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(shown), [](std::string_view line) { return !isBlank(line); });
    return shown;
}

// What the box lists of the sign lines: those that name what failed, the newest that fit, then the
// summary that counts them, which names none.
std::vector<std::string_view> reportedErrorLines(const std::vector<std::string_view>& signs)
{
    std::vector<std::string_view> named;
    std::optional<std::string_view> count;
    for (std::string_view line : signs) {
        if (countsFailedFiles(line))
            count = line;
        else
            named.push_back(line);
    }
    named = lastOf(std::move(named), reportedLineCount - (count ? 1 : 0));
    if (count) named.push_back(*count);
    return named;
}

bool isList(const EndedTransfer& transfer)
{
    return transfer.start.operation == text::caption::List;
}

// pilot-xfer's lines that are not blank, those that tell of a failure apart from the others.
struct ToldLines {
    std::vector<std::string_view> signs;  // as the box lists them
    std::vector<std::string_view> others;
};

// A List's names are names, whatever they spell; a List that was not whole never says it completed.
ToldLines toldLines(const EndedTransfer& transfer)
{
    const std::vector<std::string_view> printed = notBlank(printedLines(transfer));
    const std::optional<NameLines> names =
        isList(transfer) ? listedNameLines(printed, transfer.startScrolledOut) : std::nullopt;
    const bool unfinishedList = isList(transfer) && !wholeList(transfer);
    std::vector<std::string_view> signs;
    ToldLines told;
    for (std::size_t index = 0; index < printed.size(); ++index) {
        const std::string_view line = printed[index];
        const bool name = names && index >= names->first && index < names->end;
        if (!name && showsError(line))
            signs.push_back(line);
        else if (!(unfinishedList && endsList(line)))
            told.others.push_back(line);
    }
    told.signs = reportedErrorLines(signs);
    return told;
}

// The box's lines: the sign lines first, then the newest of the others that fit.
std::vector<std::string_view> reportedLines(const ToldLines& told)
{
    std::vector<std::string_view> lines = told.signs;
    const std::vector<std::string_view> last = lastOf(told.others, reportedLineCount - lines.size());
    lines.insert(lines.end(), last.begin(), last.end());
    return lines;
}

// The status bar's line: the first sign line, else the last line.
std::string tellingLine(const ToldLines& told)
{
    if (!told.signs.empty()) return plainLine(told.signs.front());
    return told.others.empty() ? std::string() : plainLine(told.others.back());
}

}  // namespace

std::string failedTransferMessage(const std::string& operation, unsigned long status)
{
    if (status == programNotFound) return fill(text::pilotXferNotFound, {{"operation", operation}});
    return fill(text::transferFailed, {{"operation", operation}, {"status", std::to_string(status)}});
}

namespace {

// How it went, and beside it the status it ended with where those words do not say it already.
std::string headerEnding(const EndedTransfer& transfer, const TransferOutcome& outcome)
{
    if (transfer.ending == TransferEnding::Exited && transfer.status == 0)
        return fill(text::endedWithStatusZero, {{"how", outcome.words}});
    return outcome.words;
}

}  // namespace

std::string entryText(const EndedTransfer& transfer)
{
    const TransferStart& start = transfer.start;
    const TransferOutcome outcome = howItEnded(transfer);
    std::string entry = fill(outcome.reason.empty() ? text::entryHeader : text::entryHeaderNotStarted,
                             {{"started", dateAndSecond(transfer.startedAt)},
                              {"operation", start.operation},
                              {"port", std::to_string(start.port)},
                              {"speed", std::to_string(start.speed)},
                              {"how", headerEnding(transfer, outcome)},
                              {"duration", durationText(transfer.durationMs)},
                              {"reason", outcome.reason}});
    entry += lineEnd;
    entry += start.commandLine;
    entry += lineEnd;
    if (transfer.startScrolledOut) {
        entry += text::startScrolledOut;
        entry += lineEnd;
    }
    for (std::string_view line : splitLines(transfer.output)) {
        entry += line;
        entry += lineEnd;
    }
    entry += lineEnd;
    return entry;
}

std::vector<std::string_view> printedLines(const EndedTransfer& transfer)
{
    std::vector<std::string_view> lines = splitLines(transfer.output);
    const std::string_view command = trimmedRight(transfer.start.commandLine);
    if (command.empty()) return lines;
    const auto echo = std::find_if(lines.begin(), lines.end(),
                                   [command](std::string_view line) { return trimmedRight(line).ends_with(command); });
    if (echo != lines.end()) lines.erase(lines.begin(), echo + 1);
    return lines;
}

TransferOutcome howItEnded(const EndedTransfer& transfer)
{
    const ToldLines told = toldLines(transfer);
    const std::string line = tellingLine(told);
    if (transfer.ending == TransferEnding::ConsoleClosed) return {text::endedConsoleClosed, line, false, {}};
    if (transfer.ending == TransferEnding::OwnerEnded) return {text::endedOwnerEnded, line, true, {}};
    if (const char* key = stoppingKey(transfer.ending)) return {fill(text::endedStoppedWith, {{"key", key}}), line, true, {}};
    if (transfer.status == programNotFound) return {text::endedNotStarted, {}, true, text::notFoundReason};
    if (transfer.status != 0)
        return {fill(text::endedWithStatus, {{"status", std::to_string(transfer.status)}}), line, true, {}};
    if (!told.signs.empty()) return {text::endedWithErrors, line, true, {}};
    if (isList(transfer) && !wholeList(transfer))
        return {text::endedListNotWhole, transfer.startScrolledOut ? text::startScrolledOut : line, false, {}};
    return {text::endedFinished, line, false, {}};
}

std::string failureReport(const EndedTransfer& transfer)
{
    // The user ended it and saw what it had printed; the log keeps it.
    if (transfer.ending == TransferEnding::ConsoleClosed) return {};
    const ToldLines told = toldLines(transfer);
    // Nobody ended it, and its console may never have been looked at.
    if (transfer.ending == TransferEnding::OwnerEnded)
        return joined(fill(text::ownerEndedMessage, {{"operation", transfer.start.operation}}), reportedLines(told),
                      "\r\n\r\n");
    const char* key = stoppingKey(transfer.ending);
    if (key || transfer.status != 0) {
        const std::string first = key ? fill(text::wasStoppedWith, {{"operation", transfer.start.operation}, {"key", key}})
                                      : failedTransferMessage(transfer.start.operation, transfer.status);
        return joined(first, reportedLines(told), "\r\n\r\n");
    }
    if (told.signs.empty()) return {};
    return joined(fill(text::finishedWithErrors, {{"operation", transfer.start.operation}}), told.signs, lineEnd);
}

std::string_view newerHalf(std::string_view log)
{
    const std::size_t half = log.size() / 2;
    // The line that the half cuts goes too: the kept part starts with a whole line.
    const std::size_t newline = half == 0 ? std::string_view::npos : log.find('\n', half - 1);
    return newline == std::string_view::npos ? std::string_view() : log.substr(newline + 1);
}

void TransferLog::transferEnded(const EndedTransfer& transfer)
{
    std::string entry = entryText(transfer);
    try {
        if (!transfer.inLogFile) file_.append(entry);
    } catch (const LogFileFailure& failure) {
        entry += fileNote(failure);
    }
    const LogChange change = lines_.append(entry);
    // The box is modal: the log is complete before it shows, and a List's window opens behind it.
    std::optional<std::size_t> openAt;
    if (transfer.start.operation == text::caption::List) openAt = lines_.lineCount() - change.addedLines;
    view_.appended(change, openAt);
    const std::string report = failureReport(transfer);
    if (!report.empty()) msgBox_.showError(report);
}

void TransferLog::open()
{
    view_.open(lines_.lineCount());
}

void TransferLog::clear()
{
    lines_.clear();
    view_.cleared();
}

std::string TransferLog::fileNote(const LogFileFailure& failure)
{
    if (fileFailureTold_) return {};
    fileFailureTold_ = true;
    const std::string told = failure.path().empty()
                                 ? fill(text::logFileNotWrittenNoPath, {{"failure", failureMessage(failure)}})
                                 : fill(text::logFileNotWritten, {{"path", failure.path()}, {"failure", failureMessage(failure)}});
    return told + "\r\n\r\n";
}

void saveLogAs(const std::string& text, LogSaving& saving, MsgBox& msgBox)
{
    std::string path;
    try {
        const std::optional<std::string> chosen = saving.chooseName(text::logFilter, "txt");
        if (!chosen) return;
        path = *chosen;
        refuseDevice(path);
        saving.write(path, text);
    } catch (const Failure& failure) {
        msgBox.show(notDoneMessage(text::logNotSaved, path, failureMessage(failure)));
    }
}
