// The command interpreter that runs a transfer's command file on Win32, and that file's lifetime.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <utility>

#include "command_file_win32.h"
#include "process_end_watch.h"
#include "shell.h"

// The interpreter's command line for a command file of this plain name: only the file runs, with
// no AutoRun command before it and no delayed expansion to strip a second round of carets.
std::wstring interpreterCommandLine(const std::wstring& interpreter, const std::wstring& name);

// The command files are CommandFileWin32's: a transfer started while another one's interpreter may
// still read "p$xfer~.bat" gets a file of its own, so that no interpreter ever reads text written
// for another. A file is deleted once its interpreter has ended, learned through the window
// thread's message loop; at destruction whatever is left is deleted.
//
// Line 2 is written in the OEM code page, the one a new console's cmd reads a batch file in; cmd
// then gives pilot-xfer its arguments in the ANSI code page.
//
// An interpreter that ends with a status other than 0 is reported through onFailedRun, on the window
// thread from its message loop, one call at a time, never after the thread has been told to quit and
// never after destruction. Construct and use it on the window thread.
class ShellWin32 : public Shell {
public:
    using FailedRunReport = std::function<void(const std::string& message)>;

    explicit ShellWin32(FailedRunReport onFailedRun);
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

private:
    struct CommandFile {
        explicit CommandFile(std::string name, std::optional<CommandFileWin32> written = std::nullopt)
            : name(std::move(name)), written(std::move(written)) {}

        std::string name;                       // as given to the interpreter
        std::optional<CommandFileWin32> written;  // none for a name that this shell did not write
        HANDLE process = nullptr;
        HANDLE wait = nullptr;
        TaskId task = 0;
        std::string operation;
        ULONGLONG startedAt = 0;
        bool released = false;
        bool ended = false;  // its status has been looked at
    };
    using Files = std::list<CommandFile>;

    Files::iterator find(const std::string& name, TaskId task);
    void remove(Files::iterator file);
    void removeFinished();
    void noteEnd(CommandFile& file);
    void showReports();
    static bool finished(const CommandFile& file);
    static void forget(CommandFile& file);

    FailedRunReport onFailedRun_;
    std::deque<std::string> reports_;
    bool reporting_ = false;
    Files files_;
    ProcessEndWatch watch_;
};
