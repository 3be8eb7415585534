// Fuzzes what the log makes of an ended transfer: any console text, line 2 and status, through the
// entry, the failure box, the session's log and the status bar, with the promises each makes checked;
// and the count of a running transfer's items from the same text told in two reports.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error_signs.h"
#include "fake_log.h"
#include "listed_databases.h"
#include "fuzz_support.h"
#include "memory_form.h"
#include "transfer_log.h"
#include "transfer_progress.h"
#include "transfer_status.h"

namespace {

// The first byte picks the ending and the status, line 2 runs to the first NUL, the console's text
// is the rest.
EndedTransfer transferOf(std::string_view bytes)
{
    const unsigned char pick = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front());
    if (!bytes.empty()) bytes.remove_prefix(1);
    const std::size_t nul = bytes.find('\0');
    const std::string commandLine(bytes.substr(0, nul));
    const std::string output(nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1));
    constexpr unsigned long statuses[] = {0, 1, 3, 9009};
    constexpr TransferEnding endings[] = {TransferEnding::Exited, TransferEnding::ConsoleClosed,
                                          TransferEnding::StoppedWithCtrlC, TransferEnding::StoppedWithCtrlBreak};
    const TransferEnding ending = endings[(pick >> 3) & 3];
    return endedTransfer(pick & 0x20 ? "List" : "Install", statuses[pick & 3], output, ending, commandLine);
}

std::size_t lineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

// The items counted once every report so far has been read.
std::size_t countAfter(const std::string& operation, const std::vector<std::string_view>& reports)
{
    NewConsoleLines lines;
    ItemCounter items(operation);
    for (std::string_view report : reports) {
        const NewConsoleLines::Lines read = lines.next(report);
        items.feed(read.complete, read.unfinished);
    }
    return items.count();
}

// A text told whole, or first cut anywhere and then whole, as the console's reports tell it.
void checkCount(const std::string& output, std::size_t cut)
{
    const std::string_view whole = output;
    for (const char* operation : {"Backup", "Install", "List"})
        if (countAfter(operation, {whole}) != countAfter(operation, {whole.substr(0, cut), whole}))
            fuzzFault("a report cut in two counted otherwise than whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const EndedTransfer transfer = transferOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string entry = entryText(transfer);
    if (entry.find(transfer.start.commandLine) == std::string::npos) fuzzFault("line 2 is not in the entry");
    if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, "\r\n\r\n") != 0) fuzzFault("the entry does not end");

    const std::string report = failureReport(transfer);
    const bool closed = transfer.ending == TransferEnding::ConsoleClosed;
    if (closed && !report.empty()) fuzzFault("a box for a console the user closed");
    if (!closed && transfer.status != 0 && report.empty()) fuzzFault("a failed status without a box");
    const bool stopped = transfer.ending == TransferEnding::StoppedWithCtrlC ||
                         transfer.ending == TransferEnding::StoppedWithCtrlBreak;
    if (stopped && report.empty()) fuzzFault("a transfer stopped by a key without a box");
    // The status line, a gap and at most ten of pilot-xfer's lines.
    if (lineCount(report) > reportedLineCount + 1) fuzzFault("more than ten lines in the box");

    // One line, which starts as the header's words say how it went.
    const std::string said = endedStatusText(transfer);
    const TransferOutcome outcome = howItEnded(transfer);
    if (said.find('\n') != std::string::npos) fuzzFault("a line break in the status");
    if (said.rfind(transfer.start.operation + " on COM1 " + outcome.words + " at ", 0) != 0) fuzzFault("the status is worded otherwise");
    const std::string headerWords =
        outcome.reason.empty() ? ": " + outcome.words : " " + outcome.words + ": " + outcome.reason;
    if (entry.find(headerWords) == std::string::npos) fuzzFault("the header and the status bar disagree");
    if (transfer.start.operation == "List" && !wholeList(transfer) && endsList(outcome.line) && !showsError(outcome.line))
        fuzzFault("a List that was not whole said it completed");
    if (!closed && outcome.failed == report.empty()) fuzzFault("a failure sign without a box, or a box without one");

    RecordingMsgBox msgBox;
    RecordingLogView view;
    MemoryLogFile file;
    TransferLog log(msgBox, view, file);
    log.transferEnded(transfer);
    if (log.text() != entry || file.entries.size() != 1 || file.entries[0] != entry) fuzzFault("the entry was not kept");
    if (log.lines().lineCount() != static_cast<std::size_t>(std::count(entry.begin(), entry.end(), '\n')))
        fuzzFault("the line index does not match the entry");
    if (msgBox.shown.size() != (report.empty() ? 0u : 1u)) fuzzFault("the box does not match the report");
    if ((transfer.start.operation == "List") != (view.opened.size() == 1)) fuzzFault("the view opened wrongly");

    checkCount(transfer.output, size == 0 ? 0 : data[size - 1] % (transfer.output.size() + 1));
    return 0;
}
