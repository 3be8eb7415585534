// The command interpreter that runs a transfer's command file on Win32, and that file's lifetime.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <list>
#include <string>

#include "process_end_watch.h"
#include "shell.h"

// The interpreter's command line for a command file of this plain name: only the file runs, with
// no AutoRun command before it and no delayed expansion to strip a second round of carets.
std::wstring interpreterCommandLine(const std::wstring& interpreter, const std::wstring& name);

// Every command file lives in the current directory and is given to the interpreter by its plain
// name. "p$xfer~.bat" goes to one interpreter at a time across every instance of the program in that
// folder: a transfer started while another one's interpreter may still read it gets a file of its
// own ("p$xfer~.2.bat", ...), so that no interpreter ever reads text written for another. A file is
// deleted once its interpreter has ended, learned through the window thread's message loop; at
// destruction whatever is left is deleted.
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
        std::string name;       // as written and as given to the interpreter
        std::wstring fullPath;  // what is deleted, wherever the current directory has gone since
        HANDLE mark = nullptr;  // the shared name's claim, while it exists
        HANDLE process = nullptr;
        HANDLE wait = nullptr;
        TaskId task = 0;
        std::string operation;
        ULONGLONG startedAt = 0;
        bool released = false;
        bool ended = false;  // its status has been looked at
    };
    using Files = std::list<CommandFile>;

    std::optional<CommandFile> writeShared(const std::string& oemContent);
    CommandFile writeOwn(const std::string& oemContent, std::string& tried);
    static CommandFile named(const std::string& name);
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
