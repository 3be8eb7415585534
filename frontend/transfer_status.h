// What the window shows of its transfers at a glance: the status bar's text and the taskbar button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ended_transfer.h"
#include "listed_databases.h"
#include "shell.h"
#include "transfer_progress.h"

// The progress bar in the status bar: hidden while nothing runs, moving while a transfer whose total
// is not known runs, else filled to the part done.
struct BarProgress {
    enum class Kind { Hidden, Moving, Filled };
    Kind kind = Kind::Hidden;
    std::uint64_t done = 0;
    std::uint64_t total = 0;

    friend bool operator==(const BarProgress&, const BarProgress&) = default;
};

// The status bar along the window's bottom edge.
class StatusBar {
public:
    virtual ~StatusBar() = default;
    virtual void show(const std::string& text) = 0;
    virtual void showProgress(const BarProgress& progress) = 0;
    // While it runs, the clock calls TransferStatus::tick about once a second.
    virtual void runClock(bool running) = 0;
};

enum class TaskbarProgress { None, Busy, Filled, Error };

// The window's taskbar button. A system without these signs takes the calls and shows nothing.
class Taskbar {
public:
    virtual ~Taskbar() = default;
    virtual void progress(TaskbarProgress state) = 0;
    // How far it is filled while the state is Filled.
    virtual void filled(std::uint64_t done, std::uint64_t total) = 0;
    // Flashes the button until the window is next activated.
    virtual void flash() = 0;
};

// Milliseconds from any fixed point, never going back.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t milliseconds() const = 0;
};

// What the status bar says of a transfer that ended: the button, the port, how it went, when it
// ended and after how long, and pilot-xfer's line that tells most of it.
std::string endedStatusText(const EndedTransfer& transfer);

// Follows every transfer of the window from its start to its end. The taskbar is first touched when
// a transfer starts, so that nothing it needs is loaded before.
class TransferStatus {
public:
    // A transfer's total comes from the newest List and the user's files as it starts.
    TransferStatus(StatusBar& bar, Taskbar& taskbar, const Clock& clock, const ListedDatabases& listed,
                   const TransferFacts& facts)
        : bar_(bar), taskbar_(taskbar), clock_(clock), listed_(listed), facts_(facts)
    {
    }

    void started(const TransferStart& transfer, TaskId task = 0);
    // The whole text that the task's console holds so far.
    void reported(TaskId task, std::string_view text);
    // `inForeground`: one of the program's windows is the foreground window.
    void ended(const EndedTransfer& transfer, bool inForeground);
    void tick();
    // The window was activated: the user has seen how the last one went.
    void activated();

private:
    struct Running {
        Running(const TransferStart& transfer, TaskId task, std::uint64_t since, std::optional<ItemTotal> total)
            : operation(transfer.operation), port(transfer.port), task(task), since(since), items(operation),
              total(total)
        {
        }

        std::string operation;
        int port;
        TaskId task;
        std::uint64_t since;
        NewConsoleLines lines;
        ItemCounter items;
        std::optional<ItemTotal> total;
        ItemTimes times;
        SteadyMinutes minutes;
    };

    void showRunning();
    std::string runningText(Running& running, std::uint64_t now);
    BarProgress barProgress() const;
    void showProgress();

    StatusBar& bar_;
    Taskbar& taskbar_;
    const Clock& clock_;
    const ListedDatabases& listed_;
    const TransferFacts& facts_;
    std::vector<Running> running_;
    bool failedUnseen_ = false;
    TaskbarProgress shown_ = TaskbarProgress::None;
    BarProgress barShown_;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> filledShown_;
};

// The window's shell as its transfers see it, telling the status of each transfer it starts.
class WatchedShell : public ShellForwarder {
public:
    WatchedShell(Shell& shell, TransferStatus& status) : ShellForwarder(shell), status_(status) {}

    TaskId start(const std::string& path, const TransferStart& transfer) override;

private:
    TransferStatus& status_;
};
