// The transfer log's window, file and Save As for tests: each records what it was given, and the
// file and the Save As fail when told to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ended_transfer.h"
#include "log_view.h"

// An ended transfer on COM1 at 9600, started on 5 December 2026 at 09:07:03 and run for 2.4 s.
inline EndedTransfer endedTransfer(const std::string& operation, unsigned long status, const std::string& output,
                                   TransferEnding ending = TransferEnding::Exited,
                                   const std::string& commandLine = "pilot-xfer -p COM1 -b C:\\Backup")
{
    EndedTransfer transfer;
    transfer.start = {operation, 1, 9600, commandLine, {}};
    transfer.startedAt = {2026, 12, 5, 9, 7, 3};
    transfer.durationMs = 2400;
    transfer.ending = ending;
    transfer.status = status;
    transfer.output = output;
    return transfer;
}

class RecordingLogView : public LogView {
public:
    void appended(const LogChange& change, std::optional<std::size_t> openAt) override
    {
        ++calls;
        appends.push_back(change);
        if (openAt) opened.push_back(*openAt);
    }
    void cleared() override
    {
        ++calls;
        ++clears;
    }
    void open(std::size_t from) override
    {
        ++calls;
        opened.push_back(from);
    }

    std::vector<LogChange> appends;
    int clears = 0;
    // The line each open was at, by open() or by an append that opened the view.
    std::vector<std::size_t> opened;
    // Of any of the three: each makes the window draw again.
    int calls = 0;
};

class MemoryLogFile : public LogFile {
public:
    // Every later append fails with this, naming the path.
    void fails(const Failure& failure, const std::string& path) { failure_ = LogFileFailure(failure, path); }

    void append(const std::string& entry) override
    {
        if (failure_) throw *failure_;
        entries.push_back(entry);
    }

    std::vector<std::string> entries;

private:
    std::optional<LogFileFailure> failure_;
};

class FakeLogSaving : public LogSaving {
public:
    std::optional<std::string> chooseName(const std::string& filter, const std::string& extension) override
    {
        asked.push_back(filter + " " + extension);
        if (dialogFailure) throw *dialogFailure;
        return name;
    }
    void write(const std::string& path, const std::string& bytes) override
    {
        if (writeFailure) throw *writeFailure;
        written.push_back(path + "=" + bytes);
    }

    std::optional<std::string> name;  // nothing: the user cancels
    std::optional<Failure> dialogFailure;
    std::optional<Failure> writeFailure;
    std::vector<std::string> asked;
    std::vector<std::string> written;
};
