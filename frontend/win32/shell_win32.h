// The command interpreter that runs a transfer's command file on Win32, and that file's lifetime.
#pragma once

#include <windows.h>

#include <list>
#include <string>

#include "process_end_watch.h"
#include "shell.h"

// Every command file lives in the current directory and is given to the interpreter by its plain
// name. "p$xfer~.bat" is used whenever no running interpreter of ours still reads it; a transfer
// started while one does gets a file of its own ("p$xfer~.2.bat", ...), so that no interpreter ever
// reads text written for another. A file is deleted once its interpreter has ended, learned through
// the window thread's message loop; at destruction whatever is left is deleted.
// Construct and use it on the window thread.
class ShellWin32 : public Shell {
public:
    ShellWin32();
    ~ShellWin32() override;
    ShellWin32(const ShellWin32&) = delete;
    ShellWin32& operator=(const ShellWin32&) = delete;

    // Returns the file's name relative to the current directory.
    std::string writeCommandFile(const std::string& content) override;
    TaskId start(const std::string& path) override;
    void activate(TaskId task) override;
    void release(const std::string& path, TaskId task) override;

private:
    struct CommandFile {
        std::string name;      // as written and as given to the interpreter
        std::string fullPath;  // what is deleted, wherever the current directory has gone since
        HANDLE process = nullptr;
        HANDLE wait = nullptr;
        TaskId task = 0;
        ULONGLONG startedAt = 0;
        bool released = false;
    };
    using Files = std::list<CommandFile>;

    CommandFile writeShared(const std::string& content);
    CommandFile writeOwn(const std::string& content);
    bool readByRunningInterpreter(const std::string& fullPath) const;
    Files::iterator find(const std::string& name, TaskId task);
    Files::iterator unstarted(const std::string& name);
    void remove(Files::iterator file);
    void removeFinished();
    static bool finished(const CommandFile& file);
    static void forget(CommandFile& file);

    Files files_;
    ProcessEndWatch watch_;
};
