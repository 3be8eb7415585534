// A shell for tests: records every command file written, start, activation and release in order.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "failure.h"
#include "shell.h"

struct ShellEvent {
    enum class Kind { Write, Start, Activate, Release };

    Kind kind;
    std::string text;  // the content written, or the path started or released
    TaskId task = 0;   // the task activated or released

    static ShellEvent write(const std::string& content) { return {Kind::Write, content, 0}; }
    static ShellEvent start(const std::string& path) { return {Kind::Start, path, 0}; }
    static ShellEvent activate(TaskId task) { return {Kind::Activate, {}, task}; }
    static ShellEvent release(const std::string& path, TaskId task) { return {Kind::Release, path, task}; }

    bool operator==(const ShellEvent&) const = default;
};

inline void PrintTo(const ShellEvent& event, std::ostream* out)
{
    static const char* const names[] = {"write", "start", "activate", "release"};
    *out << names[static_cast<int>(event.kind)] << "(";
    for (char c : event.text) {
        if (c == '\r')
            *out << "\\r";
        else if (c == '\n')
            *out << "\\n";
        else
            *out << c;
    }
    if (event.kind == ShellEvent::Kind::Activate || event.kind == ShellEvent::Kind::Release)
        *out << (event.text.empty() ? "" : ", ") << event.task;
    *out << ")";
}

class FakeShell : public Shell {
public:
    static constexpr const char* commandFilePath = "p$xfer~.bat";

    // The task id every later start returns; 0 means nothing was started.
    void startReturns(TaskId task) { task_ = task; }

    // The step raises this failure, after it was recorded, every time until told otherwise.
    void fails(ShellEvent::Kind step, const Failure& failure) { failures_.insert_or_assign(step, failure); }

    std::string writeCommandFile(const std::string& content) override
    {
        record(ShellEvent::write(content));
        return commandFilePath;
    }
    TaskId start(const std::string& path) override
    {
        record(ShellEvent::start(path));
        return task_;
    }
    void activate(TaskId task) override { record(ShellEvent::activate(task)); }
    void release(const std::string& path, TaskId task) override { record(ShellEvent::release(path, task)); }

    std::vector<ShellEvent> events;

private:
    void record(const ShellEvent& event)
    {
        events.push_back(event);
        const auto failure = failures_.find(event.kind);
        if (failure != failures_.end()) throw failure->second;
    }

    TaskId task_ = 42;
    std::map<ShellEvent::Kind, Failure> failures_;
};
