// The record of every ended transfer: its entry in the session's log and in the log file, the box
// that says why one failed, and the log window opened after a List.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ended_transfer.h"
#include "log_view.h"
#include "msg_box.h"
#include "session_log.h"

// The session's log keeps at least this much of its newest text, in whole entries.
constexpr std::size_t sessionLogBound = 2 * 1024 * 1024;
// A log file grown past this loses its older half.
constexpr std::size_t logFileBound = 1024 * 1024;
// The most lines of pilot-xfer's a box shows.
constexpr std::size_t reportedLineCount = 10;

// What the user is told when a transfer's interpreter ended with a status other than 0, the status
// of pilot-xfer, its last command. `operation` is the button's caption.
std::string failedTransferMessage(const std::string& operation, unsigned long status);

// The transfer's entry: a header line (when it started, the button, port and speed, how it went and
// its status, how long it ran), line 2 as pilot-xfer received it, and the lines its console showed; each line
// ended by CR LF, and a blank line after the entry.
std::string entryText(const EndedTransfer& transfer);

// The lines pilot-xfer printed: what the console showed after cmd's echo of line 2, or all of it
// when no echo was found.
std::vector<std::string_view> printedLines(const EndedTransfer& transfer);

// How a transfer went: the words for it that its entry's header and the status bar share, the line
// of pilot-xfer's that tells most of it (the first that names a failure, otherwise the last that is
// not blank; none when pilot-xfer was not found), whether it calls for the taskbar's error sign,
// and why it could not start, for a transfer that never ran: that is said in place of a line and a
// duration.
struct TransferOutcome {
    std::string words;
    std::string line;
    bool failed = false;
    std::string reason;
};

// Every way a transfer ends is worded here, one case for each.
TransferOutcome howItEnded(const EndedTransfer& transfer);

// The text of the box the ended transfer calls for, with the error icon; empty when it calls for none.
// At most reportedLineCount of pilot-xfer's lines: those that tell of a failure first, then the last
// ones, or at status 0 only the former.
std::string failureReport(const EndedTransfer& transfer);

// What is kept of a log file past its bound: the newer half, from the first line that starts in it.
std::string_view newerHalf(std::string_view log);

// The session's log, oldest entry first, and what follows the end of each transfer.
class TransferLog {
public:
    TransferLog(MsgBox& msgBox, LogView& view, LogFile& file) : msgBox_(msgBox), view_(view), file_(file) {}

    // Keeps the entry in the session's log and in the file (unless it is there already), then shows
    // the failure box it calls for; after a List the view opens at its entry, however it ended. A file that cannot be
    // written is told once a session, in the log's text, and stops nothing.
    void transferEnded(const EndedTransfer& transfer);

    // Opens the view scrolled to the newest entry.
    void open();

    void clear();

    const SessionLog& lines() const { return lines_; }
    std::string_view text() const { return lines_.text(); }

private:
    std::string fileNote(const LogFileFailure& failure);

    MsgBox& msgBox_;
    LogView& view_;
    LogFile& file_;
    SessionLog lines_{sessionLogBound};
    bool fileFailureTold_ = false;
};

// The log window's Save As: the text as a UTF-8 file of the user's choosing; a failure is told as
// a profile save's is.
void saveLogAs(const std::string& text, LogSaving& saving, MsgBox& msgBox);
