// The command interpreter that runs the command file of a transfer, and that file's lifetime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ended_transfer.h"
#include "failure.h"

using TaskId = std::uint32_t;

// What holds a port's claim that a shell could not take.
struct PortHolder {
    // The caption of the Dovra transfer that holds the port; none when the claim is held by another
    // program, which no Dovra window would wait for.
    std::optional<std::string> operation;

    friend bool operator==(const PortHolder&, const PortHolder&) = default;
};

// Raised when the command file cannot be written: the system's number and description, and which
// file in which folder it was.
class CommandFileFailure : public Failure {
public:
    CommandFileFailure(const Failure& cause, std::string name, std::string folder)
        : Failure(cause), name_(std::move(name)), folder_(std::move(folder)) {}

    const std::string& name() const { return name_; }
    const std::string& folder() const { return folder_; }

private:
    std::string name_;
    std::string folder_;
};

// Every text is UTF-8.
class Shell {
public:
    virtual ~Shell() = default;

    // The variable's value in the environment the interpreter inherits (the name in any letter
    // case), or nothing when it is not set.
    virtual std::optional<std::string> environmentVariable(const std::string& name) const = 0;

    // The folder the command file is written to and the interpreter runs in.
    virtual std::string workingFolder() const = 0;

    // How long the text is as the interpreter reads it from the command file, in the units of its
    // line limit; nothing when the interpreter, or the program it starts, cannot hold every
    // character of it exactly.
    virtual std::optional<std::size_t> lengthAsRead(const std::string& text) const = 0;

    // Writes the command file from scratch and closes it; returns its name. Raises
    // CommandFileFailure when the file cannot be written.
    virtual std::string writeCommandFile(const std::string& content) = 0;

    // Starts the file through the command interpreter, maximized and with the focus; `transfer` says
    // what runs, for the report of its end. Returns 0 when nothing was started.
    virtual TaskId start(const std::string& path, const TransferStart& transfer) = 0;

    // Brings the task's window to the front.
    virtual void activate(TaskId task) = 0;

    // Deletes the file: at once when nothing was started (task 0), otherwise once the task's
    // interpreter has read it to its end and exited.
    virtual void release(const std::string& path, TaskId task) = 0;

    // The operation's caption of the transfer of this shell's that runs on the port, or nothing when
    // none does. A transfer stops running when its interpreter has ended, before its file goes.
    virtual std::optional<std::string> transferRunningOn(int port) const = 0;

    // Claims the port, across every Dovra window of the session, for the transfer about to start
    // with this operation's caption: the claim goes with the transfer that starts on the port next
    // and lasts until it has ended, or is given up by releasePort. Returns what holds the port,
    // another window's transfer or another program, and then claims nothing. Never waits for the
    // holder.
    virtual std::optional<PortHolder> claimPort(int port, const std::string& operation) = 0;

    // Gives up this shell's claim on the port that no transfer has taken; never raises.
    virtual void releasePort(int port) noexcept = 0;
};

// A shell that hands everything to another one: a base for one that adds to a few of its steps.
class ShellForwarder : public Shell {
public:
    explicit ShellForwarder(Shell& shell) : shell_(shell) {}

    std::optional<std::string> environmentVariable(const std::string& name) const override
    {
        return shell_.environmentVariable(name);
    }
    std::string workingFolder() const override { return shell_.workingFolder(); }
    std::optional<std::size_t> lengthAsRead(const std::string& text) const override { return shell_.lengthAsRead(text); }
    std::string writeCommandFile(const std::string& content) override { return shell_.writeCommandFile(content); }
    TaskId start(const std::string& path, const TransferStart& transfer) override { return shell_.start(path, transfer); }
    void activate(TaskId task) override { shell_.activate(task); }
    void release(const std::string& path, TaskId task) override { shell_.release(path, task); }
    std::optional<std::string> transferRunningOn(int port) const override { return shell_.transferRunningOn(port); }
    std::optional<PortHolder> claimPort(int port, const std::string& operation) override
    {
        return shell_.claimPort(port, operation);
    }
    void releasePort(int port) noexcept override { shell_.releasePort(port); }

private:
    Shell& shell_;
};
