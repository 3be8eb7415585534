// An entry is built from the facts the shell reported; every word of it comes from messages.h.
#include "transfer_log.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "device_names.h"
#include "failure.h"
#include "message_format.h"
#include "messages.h"

namespace {

// cmd's status when it found no program of the name.
constexpr unsigned long programNotFound = 9009;

constexpr std::string_view lineEnd = "\r\n";

std::string_view trimmedRight(std::string_view line)
{
    const std::size_t last = line.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

// pilot-xfer indents most of its lines by three blanks.
std::string_view withoutIndent(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

bool startsWithNoCase(std::string_view line, std::string_view prefix)
{
    line = withoutIndent(line);
    return line.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

bool holds(std::string_view line, std::string_view words)
{
    return line.find(words) != std::string_view::npos;
}

// "N files failed." (or "1 file failed.") anywhere in the line, with N above 0.
bool countsFailedFiles(std::string_view line)
{
    for (std::string_view tail : {std::string_view(" files failed."), std::string_view(" file failed.")}) {
        for (std::size_t at = line.find(tail); at != std::string_view::npos; at = line.find(tail, at + 1)) {
            std::size_t first = at;
            while (first > 0 && std::isdigit(static_cast<unsigned char>(line[first - 1]))) --first;
            const std::string_view digits = line.substr(first, at - first);
            if (digits.find_first_not_of('0') != std::string_view::npos) return true;
        }
    }
    return false;
}

struct ErrorSign {
    bool (*shows)(std::string_view line);
};

// pilot-xfer goes on past a file that failed and still ends with status 0; these lines tell of it.
// None of its lines for a database skipped, unchanged, excluded or unsaved matches a row, nor a
// summary of 0 files failed. A wording a user reports from another build is one more row.
constexpr ErrorSign errorSigns[] = {
    // 0.12's install: "   ERROR: Unable to open '<path>'!", "   ERROR: Insufficient space to install
    // this file on your ...", in any letter case.
    {[](std::string_view line) { return startsWithNoCase(line, "ERROR"); }},
    // 0.12's install when the library refuses a file: "   ERROR: pi_file_install failed (...)".
    {[](std::string_view line) { return holds(line, "pi_file_install failed"); }},
    // A database that could not be backed up ("   [-][fail][crid] Failed, unable to retrieve 'Name'
    // from the ..."), deleted ("Deleting 'Name'... Failed, unable to delete database") or fetched
    // ("Failed, unable to create file.", "Failed, unable to fetch database from the ...").
    {[](std::string_view line) { return holds(line, "Failed, unable to"); }},
    // A fetch of a database that is not there: "   Unable to locate app/database 'Name', fetch skipped."
    {[](std::string_view line) { return holds(line, "fetch skipped"); }},
    // A file that Restore or Merge could not take: "Restoring <path>... failed.", "Merging <path>... failed."
    {[](std::string_view line) { return trimmedRight(line).ends_with("... failed."); }},
    // Restore and Merge without the install's prefix: "Unable to open '<path>'!"
    {[](std::string_view line) { return holds(line, "Unable to open '"); }},
    // Restore without the install's prefix: "Insufficient space to install this file on your ..."
    {[](std::string_view line) { return holds(line, "Insufficient space"); }},
    // A cancel on the organizer during an install: "   CANCEL: Exiting on cancel, some files were not
    // installed".
    {[](std::string_view line) { return startsWithNoCase(line, "CANCEL:"); }},
    // A cancel during a backup: "Exiting on cancel, all data was not backed up".
    {[](std::string_view line) { return holds(line, "Exiting on cancel"); }},
    // A backup whose line broke: "Connection broken - Exiting. All data was not backed up".
    {[](std::string_view line) { return holds(line, "Connection broken"); }},
    // The summary at the end of a backup: "   RAM backup complete. 12 files backed up, 0 skipped,
    // 2 files failed." ("1 file failed." for one).
    {countsFailedFiles},
};

bool showsError(std::string_view line)
{
    return std::any_of(std::begin(errorSigns), std::end(errorSigns),
                       [line](const ErrorSign& sign) { return sign.shows(line); });
}

std::string clockText(const ClockTime& at)
{
    return std::to_string(at.year) + "-" + twoDigits(at.month) + "-" + twoDigits(at.day) + " " + twoDigits(at.hour) +
           ":" + twoDigits(at.minute) + ":" + twoDigits(at.second);
}

// The key that stopped the transfer, or nothing when none did.
const char* stoppingKey(TransferEnding ending)
{
    switch (ending) {
    case TransferEnding::StoppedWithCtrlC: return text::keyCtrlC;
    case TransferEnding::StoppedWithCtrlBreak: return text::keyCtrlBreak;
    case TransferEnding::Exited:
    case TransferEnding::ConsoleClosed: break;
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

// What the box lists at status 0: the lines that name what failed, the newest that fit, then the
// summary that counts them, which names none.
std::vector<std::string_view> reportedErrorLines(const std::vector<std::string_view>& printed)
{
    std::vector<std::string_view> named;
    std::optional<std::string_view> count;
    for (std::string_view line : errorLines(printed)) {
        if (countsFailedFiles(line))
            count = line;
        else
            named.push_back(line);
    }
    named = lastOf(std::move(named), reportedLineCount - (count ? 1 : 0));
    if (count) named.push_back(*count);
    return named;
}

}  // namespace

std::string failedTransferMessage(const std::string& operation, unsigned long status)
{
    if (status == programNotFound) return fill(text::pilotXferNotFound, {{"operation", operation}});
    return fill(text::transferFailed, {{"operation", operation}, {"status", std::to_string(status)}});
}

std::string twoDigits(int number)
{
    const std::string digits = std::to_string(number);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string hourAndMinute(const ClockTime& at)
{
    return twoDigits(at.hour) + ":" + twoDigits(at.minute);
}

ClockTime endedAt(const ClockTime& started, std::uint64_t durationMs)
{
    constexpr std::uint64_t day = 24 * 60 * 60;
    const std::uint64_t seconds =
        (static_cast<std::uint64_t>(started.hour) * 3600 + static_cast<std::uint64_t>(started.minute) * 60 +
         static_cast<std::uint64_t>(started.second) + durationMs / 1000) % day;
    ClockTime ended = started;
    ended.hour = static_cast<int>(seconds / 3600);
    ended.minute = static_cast<int>(seconds / 60 % 60);
    ended.second = static_cast<int>(seconds % 60);
    return ended;
}

std::string durationText(std::uint64_t milliseconds)
{
    const std::uint64_t tenths = (milliseconds + 50) / 100;
    if (tenths < 600) return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    const std::uint64_t seconds = (milliseconds + 500) / 1000;
    return std::to_string(seconds / 3600) + ":" + twoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
           twoDigits(static_cast<int>(seconds % 60));
}

namespace {

// How it went, and beside it the status it ended with where those words do not say it already.
std::string headerEnding(const EndedTransfer& transfer)
{
    const std::string words = howItEnded(transfer).words;
    if (transfer.ending == TransferEnding::Exited && transfer.status == 0)
        return fill(text::endedWithStatusZero, {{"how", words}});
    return words;
}

}  // namespace

std::string entryText(const EndedTransfer& transfer)
{
    const TransferStart& start = transfer.start;
    std::string entry = fill(text::entryHeader, {{"started", clockText(transfer.startedAt)},
                                                 {"operation", start.operation},
                                                 {"port", std::to_string(start.port)},
                                                 {"speed", std::to_string(start.speed)},
                                                 {"how", headerEnding(transfer)},
                                                 {"duration", durationText(transfer.durationMs)}});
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

std::vector<std::string_view> errorLines(const std::vector<std::string_view>& printed)
{
    std::vector<std::string_view> found;
    std::copy_if(printed.begin(), printed.end(), std::back_inserter(found), showsError);
    return found;
}

TransferOutcome howItEnded(const EndedTransfer& transfer)
{
    const std::vector<std::string_view> printed = notBlank(printedLines(transfer));
    const std::string last = printed.empty() ? std::string() : plainLine(printed.back());
    if (transfer.ending == TransferEnding::ConsoleClosed) return {text::endedConsoleClosed, last, false};
    if (const char* key = stoppingKey(transfer.ending)) return {fill(text::endedStoppedWith, {{"key", key}}), last, true};
    if (transfer.status == programNotFound) return {text::endedNotFound, {}, true};
    if (transfer.status != 0)
        return {fill(text::endedWithStatus, {{"status", std::to_string(transfer.status)}}), last, true};
    const std::vector<std::string_view> errors = reportedErrorLines(printed);
    if (!errors.empty()) return {text::endedWithErrors, plainLine(errors.front()), true};
    return {text::endedFinished, last, false};
}

std::string failureReport(const EndedTransfer& transfer)
{
    // The user ended it and saw what it had printed; the log keeps it.
    if (transfer.ending == TransferEnding::ConsoleClosed) return {};
    const std::vector<std::string_view> printed = printedLines(transfer);
    const char* key = stoppingKey(transfer.ending);
    if (key || transfer.status != 0) {
        const std::string first = key ? fill(text::wasStoppedWith, {{"operation", transfer.start.operation}, {"key", key}})
                                      : failedTransferMessage(transfer.start.operation, transfer.status);
        return joined(first, lastOf(notBlank(printed), reportedLineCount), "\r\n\r\n");
    }
    const std::vector<std::string_view> errors = reportedErrorLines(printed);
    if (errors.empty()) return {};
    return joined(fill(text::finishedWithErrors, {{"operation", transfer.start.operation}}), errors, lineEnd);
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
        file_.append(entry);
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
