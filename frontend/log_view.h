// What the transfer log needs of its window and of its file on disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "failure.h"

// The Transfer Log window. Texts are UTF-8, lines ended by CR LF.
class LogView {
public:
    virtual ~LogView() = default;

    // An entry came at the log's end, and to keep the log bounded its oldest text `dropped` went
    // from its start (mostly nothing): an open view shows the change scrolled to the end, a closed
    // one stays closed.
    virtual void appended(std::string_view dropped, std::string_view entry) = 0;

    // The log is empty again.
    virtual void cleared() = 0;

    // Opens the view, or brings it to the front, showing `text`, the whole log, from the byte `from`
    // on, the start of a line. A view that was open all along shows that text already.
    virtual void open(const std::string& text, std::size_t from) = 0;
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
