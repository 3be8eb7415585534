// End to log entry: from the end of a transfer's interpreter until the ended transfer's entry is
// among the lines of Dovra's Transfer Log window and drawn, with the main window's longest stall
// meanwhile.
#pragma once

#include <string>

#include "transfer_rig.h"

struct LogEntryRound {
    double milliseconds = 0;
    // From the same moment until the transfer's console owner, which hands the console's text to
    // the window, had ended.
    double ownerEndMs = 0;
    // The longest a message sent to the main window waited for its answer, from the interpreter's
    // end until the entry was in the window, when the stalls were watched.
    double longestStallMs = 0;
    // The entry as the window shows it, its lines ended by CR LF.
    std::string entry;
};

struct BenchTransfer {
    int buttonId;
    const char* caption;
};

// Whether a thread sends WM_NULL to the main window back to back meanwhile, to find its longest stall.
enum class Stalls { Watched, Unwatched };

// Has the rig's stand-ins print `lines` lines and a last line of the round's own, clicks the button
// (a List opens the log window; for any other the window must be open), waits on its interpreter's
// process for the end, then watches the log window's last lines for the round's line; returns once
// the transfer is accounted for. Raises Failure when the interpreter or the entry does not come.
LogEntryRound timeEndToLogEntry(const TransferRig& rig, const BenchTransfer& transfer, int lines, Stalls stalls);

// As timeEndToLogEntry, with the rig's log emptied first, as the Clear button does it; the log window
// must be open.
LogEntryRound intoEmptyLog(const TransferRig& rig, const BenchTransfer& transfer, int lines, Stalls stalls);

// The Transfer Log window among the process's windows, or null while Dovra has made none.
HWND logWindowOf(DWORD processId);

// The rig's log window, which must show; raises Failure.
HWND shownLogWindow(const TransferRig& rig);

// As a click on one of the log window's buttons comes; handled when the send returns.
void clickLogButton(HWND window, int id);

// The transfers of the log's rounds.
extern const BenchTransfer benchList;
extern const BenchTransfer benchBackup;
