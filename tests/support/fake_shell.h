// A shell for tests: records every command file written, start, activation and release in order,
// with an environment and a code page of the test's choice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <map>
#include <optional>
#include <ostream>
#include <set>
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

// Variable names in any letter case, as the system's environment has them.
struct CaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return upper(x) < upper(y); });
    }
};

// The claims on ports that every window of a session sees, shared by the fake shells of one test.
struct FakeSession {
    struct Claim {
        std::string operation;
        const Shell* holder;  // none for another program's claim
    };
    std::map<int, Claim> claims;
};

class FakeShell : public Shell {
public:
    static constexpr const char* commandFilePath = "p$xfer~.bat";

    // The task id every later start returns; 0 means nothing was started.
    void startReturns(TaskId task) { task_ = task; }

    // The step raises this failure (a Failure or one derived from it), after it was recorded, every
    // time until told otherwise.
    template <typename StepFailure>
    void fails(ShellEvent::Kind step, const StepFailure& failure)
    {
        failures_.insert_or_assign(step, std::make_exception_ptr(failure));
    }

    // A character of this code page's that the interpreter or pilot-xfer could not be given.
    void cannotCarry(const std::string& character) { uncarried_.push_back(character); }

    std::optional<std::string> environmentVariable(const std::string& name) const override
    {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    }
    std::string workingFolder() const override { return folder; }

    // One unit a character: what the code page has, it holds in one byte.
    std::optional<std::size_t> lengthAsRead(const std::string& text) const override
    {
        for (const auto& character : uncarried_)
            if (text.find(character) != std::string::npos) return std::nullopt;
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    std::string writeCommandFile(const std::string& content) override
    {
        record(ShellEvent::write(content));
        return commandFilePath;
    }
    // A transfer that starts runs on its port until endTransferOn.
    TaskId start(const std::string& path, const TransferStart& transfer) override
    {
        starts.push_back(transfer);
        record(ShellEvent::start(path));
        if (task_ != 0) {
            running_.insert_or_assign(transfer.port, transfer.operation);
            pending_.erase(transfer.port);
        }
        return task_;
    }
    void activate(TaskId task) override { record(ShellEvent::activate(task)); }
    void release(const std::string& path, TaskId task) override { record(ShellEvent::release(path, task)); }
    std::optional<std::string> transferRunningOn(int port) const override
    {
        const auto found = running_.find(port);
        if (found == running_.end()) return std::nullopt;
        return found->second;
    }

    std::optional<PortHolder> claimPort(int port, const std::string& operation) override
    {
        const auto found = session->claims.find(port);
        if (found != session->claims.end() && !found->second.holder) return PortHolder{};
        if (found != session->claims.end() && found->second.holder != this) return PortHolder{found->second.operation};
        session->claims.insert_or_assign(port, FakeSession::Claim{operation, this});
        pending_.insert(port);
        return std::nullopt;
    }
    void releasePort(int port) noexcept override
    {
        if (pending_.erase(port) > 0) session->claims.erase(port);
    }

    // The transfer's claim goes with it.
    void endTransferOn(int port)
    {
        running_.erase(port);
        const auto found = session->claims.find(port);
        if (found != session->claims.end() && found->second.holder == this) session->claims.erase(found);
    }

    std::vector<ShellEvent> events;
    // What each start was told of its transfer, in order.
    std::vector<TransferStart> starts;
    std::map<std::string, std::string, CaseBlindLess> environment;
    std::string folder = "C:\\work";
    // This shell's own unless the test shares another window's.
    FakeSession* session = &ownSession_;

private:
    void record(const ShellEvent& event)
    {
        events.push_back(event);
        const auto failure = failures_.find(event.kind);
        if (failure != failures_.end()) std::rethrow_exception(failure->second);
    }

    TaskId task_ = 42;
    std::map<ShellEvent::Kind, std::exception_ptr> failures_;
    std::vector<std::string> uncarried_;
    std::map<int, std::string> running_;
    // Claimed, and taken by no transfer yet.
    std::set<int> pending_;
    FakeSession ownSession_;
};
