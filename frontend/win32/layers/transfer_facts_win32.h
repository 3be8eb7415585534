// What Dovra reads of the user's files on Win32 as a transfer starts, for its total: the database
// files in a folder and the lines of an exclude list.
#pragma once

#include "transfer_progress.h"

// Names that reach a device are not opened, and a file that is not on disk is closed unread, so that
// no start waits on a serial line or a pipe. An exclude list is in the ANSI code page, as Notepad
// writes it.
class TransferFactsWin32 : public TransferFacts {
public:
    std::optional<std::size_t> databaseFilesIn(const std::string& folder) const override;
    std::optional<std::vector<std::string>> linesOf(const std::string& file) const override;
};
