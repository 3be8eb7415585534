// The command interpreter that runs the command file of a transfer, and that file's lifetime.
#pragma once

#include <cstdint>
#include <string>

using TaskId = std::uint32_t;

class Shell {
public:
    virtual ~Shell() = default;

    // Writes the command file from scratch with exactly these bytes and closes it; returns its path.
    // Raises Failure when the file cannot be written.
    virtual std::string writeCommandFile(const std::string& content) = 0;

    // Starts the file through the command interpreter, maximized and with the focus.
    // Returns 0 when nothing was started.
    virtual TaskId start(const std::string& path) = 0;

    // Brings the task's window to the front.
    virtual void activate(TaskId task) = 0;

    // Deletes the file: at once when nothing was started (task 0), otherwise once the task's
    // interpreter has read it to its end and exited.
    virtual void release(const std::string& path, TaskId task) = 0;
};
