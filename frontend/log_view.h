// What the transfer log needs of its window and of its file on disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "failure.h"
#include "session_log.h"

// The Transfer Log window, which shows the session log's lines.
class LogView {
public:
    virtual ~LogView() = default;

    // An entry's lines came at the log's end, and to keep the log bounded its oldest lines went
    // (mostly none): an open view follows, a closed one stays closed unless `openAt` names the line
    // to open it at, as open() does, in the same step.
    virtual void appended(const LogChange& change, std::optional<std::size_t> openAt) = 0;

    // The log is empty again.
    virtual void cleared() = 0;

    // Opens the view, or brings it to the front, with the line `from` at its top, or scrolled to
    // the newest line when `from` is the line count.
    virtual void open(std::size_t from) = 0;
};

// Raised when the log file cannot be written: the system's number and description, and the file,
// empty when not even its folder could be found.
class LogFileFailure : public Failure {
public:
    LogFileFailure(const Failure& cause, std::string path) : Failure(cause), path_(std::move(path)) {}

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The log kept on disk across sessions.
class LogFile {
public:
    virtual ~LogFile() = default;

    // Adds the entry at the file's end, so that it outlives the program, and trims the file once it
    // has grown past logFileBound. Raises LogFileFailure.
    virtual void append(const std::string& entry) = 0;
};

// Where a log saved by the user goes.
class LogSaving {
public:
    virtual ~LogSaving() = default;

    // The name the user chose in a Save As dialog with the filter ("Text (*.txt)|*.txt|..."), the
    // extension (without its dot) added to one that has none; nothing when the user cancelled.
    // Raises Failure when the dialog itself fails.
    virtual std::optional<std::string> chooseName(const std::string& filter, const std::string& extension) = 0;

    // Replaces the file with the bytes only once all of them are safely on disk; on a failure the
    // old file stays as it was and Failure is raised.
    virtual void write(const std::string& path, const std::string& bytes) = 0;
};
