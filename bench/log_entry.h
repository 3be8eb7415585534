// End to log entry: from the end of a List's interpreter until the ended transfer's entry is in the
// text of Dovra's Transfer Log window, which a List's end opens or brings forward.
#pragma once

#include <string>

#include "transfer_rig.h"

struct LogEntryRound {
    double milliseconds = 0;
    // The List's entry as the window shows it, its lines ended by CR LF.
    std::string entry;
};

// Clicks List in the rig's window, waits on its interpreter's process for the end, then watches the
// log window's text for one more List entry; returns once the transfer is accounted for. Raises
// Failure when the interpreter or the entry does not come.
LogEntryRound timeEndToLogEntry(const TransferRig& rig);
