// The command interpreter that runs a transfer's command file on Win32, and that file's lifetime.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "command_file_win32.h"
#include "port_claim_win32.h"
#include "process_end_watch.h"
#include "shell.h"
#include "transfer_console.h"

// The command files are CommandFileWin32's: a transfer started while another one's interpreter may
// still read "p$xfer~.bat" gets a file of its own, so that no interpreter ever reads text written
// for another. A file is deleted once its interpreter has ended, learned through the window
// thread's message loop, and once that end's entry has been drawn; at destruction the file of a
// transfer still running is left to its console's owner, which deletes it at the end, and whatever
// else is left is deleted.
//
// Line 2 is written in the OEM code page, the one a new console's cmd reads a batch file in; cmd
// then gives pilot-xfer its arguments in the ANSI code page.
//
// Each transfer runs in a console of its own, which `consoleProgram` started as a transfer console
// owns (see transfer_console.h); what it showed and how it ended are reported through onEnded, on
// the window thread from its message loop, one call at a time, never after the thread has been told
// to quit and never after destruction. Construct and use it on the window thread.
class ShellWin32 : public Shell {
public:
    using EndedTransferReport = std::function<void(const EndedTransfer&)>;

    // `consoleProgram` is this program unless a test names Dovra.exe.
    explicit ShellWin32(EndedTransferReport onEnded, std::wstring consoleProgram = thisProgram());
    ~ShellWin32() override;
    ShellWin32(const ShellWin32&) = delete;
    ShellWin32& operator=(const ShellWin32&) = delete;

    std::optional<std::string> environmentVariable(const std::string& name) const override;
    std::string workingFolder() const override;
    // Bytes in the OEM code page: Wine's cmd reads at most 8191 bytes of a line in a double-byte
    // one, so that counting characters would let a line be cut.
    std::optional<std::size_t> lengthAsRead(const std::string& text) const override;
    // Returns the file's name relative to the current directory.
    std::string writeCommandFile(const std::string& content) override;
    TaskId start(const std::string& path, const TransferStart& transfer) override;
    void activate(TaskId task) override;
    void release(const std::string& path, TaskId task) override;
    std::optional<std::string> transferRunningOn(int port) const override;
    std::optional<PortHolder> claimPort(int port, const std::string& operation) override;
    void releasePort(int port) noexcept override;

    // The window that takes the foreground back when a transfer's console closes in front.
    void giveFocusBackTo(HWND window) { focusOwner_ = window; }

    // What keeps the transfers that have ended but not been reported when the shell goes, which
    // only the log file can then: the window is going.
    void keepAtExitWith(EndedTransferReport keep) { keepAtExit_ = std::move(keep); }

    // Told of the newest report of a running transfer's console, from the message loop once reports
    // have come: its task and the text it holds so far.
    using ConsoleTextReport = std::function<void(TaskId, const std::string&)>;
    void tellReportsTo(ConsoleTextReport onReport) { onReport_ = std::move(onReport); }

    static std::wstring thisProgram();

private:
    // The console's owner started with `commandLine`, its start given through its standard input.
    static PROCESS_INFORMATION startOwner(const std::wstring& program, std::wstring& commandLine, std::wstring& title,
                                          const ConsoleStart& start);

    struct CommandFile {
        explicit CommandFile(std::string name, std::optional<CommandFileWin32> written = std::nullopt)
            : name(std::move(name)), written(std::move(written))
        {
        }

        std::string name;                         // as given to the interpreter
        std::optional<CommandFileWin32> written;  // none for a name that this shell did not write
        HANDLE process = nullptr;
        HANDLE wait = nullptr;
        TaskId task = 0;  // the console's owner
        ConsoleSecret secret{};
        TransferStart transfer;
        ClockTime startedAtClock;
        ULONGLONG startedAt = 0;
        // What its console last reported: its text is the newest one.
        std::optional<ConsoleReport> last;
        HANDLE consoleWindowProcess = nullptr;  // once a report has named its console's window
        ULONGLONG endedAt = 0;  // when the report that the interpreter had ended came
        bool reportUntold = false;  // the newest report is still to be told through onReport
        bool released = false;
        bool ended = false;  // its end has been reported
        std::optional<PortClaimWin32> portClaim;  // until its end has been reported
    };
    using Files = std::list<CommandFile>;

    Files::iterator find(const std::string& name, TaskId task);
    void remove(Files::iterator file);
    void noteEnds();
    void removeFinished();
    void takePortClaim(CommandFile& file, HANDLE process);
    void noteEnd(CommandFile& file);
    void onConsoleReport(const COPYDATASTRUCT& data);
    void giveFocusBack(HWND console) const;
    void showReports();
    void tellConsoleTexts();
    static bool finished(const CommandFile& file);
    static bool running(const CommandFile& file);
    static void closeHandles(CommandFile& file);

    void keepLeftAtExit();

    EndedTransferReport onEnded_;
    EndedTransferReport keepAtExit_;
    ConsoleTextReport onReport_;
    std::wstring consoleProgram_;
    HWND focusOwner_ = nullptr;
    // Claimed for a transfer about to start, by port.
    std::map<int, PortClaimWin32> portClaims_;
    std::deque<EndedTransfer> reports_;
    bool reporting_ = false;
    Files files_;
    ProcessEndWatch watch_;
};
