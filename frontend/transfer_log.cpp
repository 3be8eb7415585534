// An entry is built from the facts the shell reported; every word of it comes from messages.h.
#include "transfer_log.h"

#include <algorithm>
#include <cctype>

#include "failure.h"
#include "messages.h"
#include "profiles.h"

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

bool startsWithNoCase(std::string_view line, std::string_view prefix)
{
    return line.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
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
constexpr ErrorSign errorSigns[] = {
    // 0.12's install and its other actions: "ERROR: Insufficient space to install this file on
    // your ...", in any letter case.
    {[](std::string_view line) { return startsWithNoCase(line, "ERROR"); }},
    // 0.12's install when the library refuses a file.
    {[](std::string_view line) { return line.find("pi_file_install failed") != std::string_view::npos; }},
    // The summary at the end of a backup: "12 files backed up, 0 skipped, 2 files failed."
    {countsFailedFiles},
};

bool showsError(std::string_view line)
{
    return std::any_of(std::begin(errorSigns), std::end(errorSigns),
                       [line](const ErrorSign& sign) { return sign.shows(line); });
}

std::string twoDigits(int number)
{
    const std::string digits = std::to_string(number);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string clockText(const ClockTime& at)
{
    return std::to_string(at.year) + "-" + twoDigits(at.month) + "-" + twoDigits(at.day) + " " + twoDigits(at.hour) +
           ":" + twoDigits(at.minute) + ":" + twoDigits(at.second);
}

std::string endingText(const EndedTransfer& transfer)
{
    if (transfer.ending == TransferEnding::ConsoleClosed) return text::endedConsoleClosed;
    if (transfer.status == programNotFound) return text::endedNotFound;
    return text::endedWithStatus + std::to_string(transfer.status);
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

}  // namespace

std::string failedTransferMessage(const std::string& operation, unsigned long status)
{
    if (status == programNotFound) return operation + text::pilotXferNotFound;
    return operation + text::transferFailed + std::to_string(status) + ".";
}

std::string durationText(std::uint64_t milliseconds)
{
    const std::uint64_t tenths = (milliseconds + 50) / 100;
    if (tenths < 600) return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    const std::uint64_t seconds = (milliseconds + 500) / 1000;
    return std::to_string(seconds / 3600) + ":" + twoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
           twoDigits(static_cast<int>(seconds % 60));
}

std::string entryText(const EndedTransfer& transfer)
{
    const TransferStart& start = transfer.start;
    std::string entry = clockText(transfer.startedAt) + "  " + start.operation + text::entryOnPort +
                        std::to_string(start.port) + text::entryAtSpeed + std::to_string(start.speed) +
                        text::entryEnding + endingText(transfer) + text::entryDuration +
                        durationText(transfer.durationMs);
    entry += lineEnd;
    entry += start.commandLine;
    entry += lineEnd;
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

std::string failureReport(const EndedTransfer& transfer)
{
    // The user ended it and saw what it had printed; the log keeps it.
    if (transfer.ending == TransferEnding::ConsoleClosed) return {};
    const std::vector<std::string_view> printed = printedLines(transfer);
    if (transfer.status != 0) {
        std::vector<std::string_view> shown;
        std::copy_if(printed.begin(), printed.end(), std::back_inserter(shown),
                     [](std::string_view line) { return !isBlank(line); });
        return joined(failedTransferMessage(transfer.start.operation, transfer.status),
                      lastOf(std::move(shown), reportedLineCount), "\r\n\r\n");
    }
    const std::vector<std::string_view> errors = errorLines(printed);
    if (errors.empty()) return {};
    return joined(transfer.start.operation + text::finishedWithErrors, lastOf(errors, reportedLineCount), lineEnd);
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
    view_.appended(change);
    // The box is modal: the log is complete before it shows, and a List's window opens behind it.
    if (transfer.start.operation == text::caption::List) view_.open(lines_.lineCount() - change.addedLines);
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
    const std::string path = failure.path().empty() ? "" : " " + failure.path();
    return text::logFileNotWritten + path + text::entryEnding + failureMessage(failure) + "\r\n\r\n";
}

void saveLogAs(const std::string& text, LogSaving& saving, MsgBox& msgBox)
{
    std::string path;
    try {
        path = saving.chooseName(text::logFilter, "txt");
        if (path.empty()) return;
        saving.write(path, text);
    } catch (const Failure& failure) {
        msgBox.show(notDoneMessage(text::logNotSaved, path, failureMessage(failure)));
    }
}
