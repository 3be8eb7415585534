// The command interpreter that runs a transfer's command file on Win32, and that file's lifetime.
#include "shell_win32.h"

#include <algorithm>

#include "console_window.h"
#include "win32_failure.h"

namespace {

constexpr const char* sharedName = "p$xfer~.bat";
constexpr int ownNamesTried = 1000;
// Windows' cmd opens its batch file again by name before each line, so a file deleted at exit before
// the interpreter has reached the pilot-xfer line would lose it. Exit gives a just-started
// interpreter this long (less if it ends sooner); cmd reads both lines within a fraction of it.
constexpr ULONGLONG readingGraceMs = 1000;

std::string fullPathOf(const std::string& name)
{
    char buffer[MAX_PATH * 4];
    const DWORD length = GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer) throw win32Failure(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    return std::string(buffer, length);
}

// The same file whatever letter case the two paths were formed with.
bool samePath(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

void writeAll(HANDLE file, const std::string& content)
{
    DWORD written = 0;
    if (!WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr))
        throw win32Failure(GetLastError());
    if (written != content.size()) throw win32Failure(ERROR_WRITE_FAULT);
}

// Writes exactly these bytes; a file that could not be written whole is not left behind.
void writeFile(const std::string& name, const std::string& content, DWORD disposition)
{
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
    try {
        writeAll(file, content);
    } catch (const Failure&) {
        CloseHandle(file);
        DeleteFileA(name.c_str());
        throw;
    }
    if (!CloseHandle(file)) {
        const DWORD error = GetLastError();
        DeleteFileA(name.c_str());
        throw win32Failure(error);
    }
}

void deleteCommandFile(const std::string& fullPath)
{
    if (DeleteFileA(fullPath.c_str())) return;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) throw win32Failure(error);
}

std::string interpreterPath()
{
    char buffer[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableA("ComSpec", buffer, sizeof buffer);
    if (length > 0 && length < sizeof buffer) return std::string(buffer, length);
    const UINT systemLength = GetSystemDirectoryA(buffer, MAX_PATH);
    return std::string(buffer, systemLength) + "\\cmd.exe";
}

// /s takes off the outer pair of quotes and keeps the rest as it stands, so the inner pair quotes
// the name whatever it holds.
std::string commandLineFor(const std::string& interpreter, const std::string& name)
{
    return "\"" + interpreter + "\" /s /c \"\"" + name + "\"\"";
}

}  // namespace

ShellWin32::ShellWin32()
    : watch_([this] { removeFinished(); })
{
}

// Waits for no interpreter beyond the short grace. Wine's cmd keeps its file open, so a deleted file
// stays readable to it until it ends; Windows' cmd, having read the pilot-xfer line, only finds after
// pilot-xfer that there is no file left to read a third line from.
ShellWin32::~ShellWin32()
{
    for (CommandFile& file : files_) {
        if (file.process) {
            const ULONGLONG age = GetTickCount64() - file.startedAt;
            if (age < readingGraceMs) WaitForSingleObject(file.process, static_cast<DWORD>(readingGraceMs - age));
        }
        DeleteFileA(file.fullPath.c_str());
        forget(file);
    }
}

std::string ShellWin32::writeCommandFile(const std::string& content)
{
    removeFinished();
    const bool sharedBusy = readByRunningInterpreter(fullPathOf(sharedName));
    CommandFile file = sharedBusy ? writeOwn(content) : writeShared(content);
    files_.push_back(file);
    return file.name;
}

ShellWin32::CommandFile ShellWin32::writeShared(const std::string& content)
{
    CommandFile file{sharedName, fullPathOf(sharedName)};
    // A file written earlier and never started is simply written anew.
    files_.remove_if([&](const CommandFile& old) { return !old.process && samePath(old.fullPath, file.fullPath); });
    writeFile(file.name, content, CREATE_ALWAYS);
    return file;
}

// A name of its own, never one that exists: whatever holds it may be somebody's file.
ShellWin32::CommandFile ShellWin32::writeOwn(const std::string& content)
{
    for (int number = 2; number < 2 + ownNamesTried; ++number) {
        const std::string name = "p$xfer~." + std::to_string(number) + ".bat";
        CommandFile file{name, fullPathOf(name)};
        try {
            writeFile(file.name, content, CREATE_NEW);
            return file;
        } catch (const Failure& failure) {
            if (failure.number() != ERROR_FILE_EXISTS && failure.number() != ERROR_ALREADY_EXISTS) throw;
        }
    }
    throw win32Failure(ERROR_FILE_EXISTS);
}

bool ShellWin32::readByRunningInterpreter(const std::string& fullPath) const
{
    return std::any_of(files_.begin(), files_.end(),
                       [&](const CommandFile& file) { return file.process && samePath(file.fullPath, fullPath); });
}

TaskId ShellWin32::start(const std::string& path)
{
    auto file = unstarted(path);
    if (file == files_.end()) file = files_.insert(files_.end(), CommandFile{path, fullPathOf(path)});

    const std::string interpreter = interpreterPath();
    std::string commandLine = commandLineFor(interpreter, path);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(interpreter.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        nullptr, &startup, &started))
        return 0;
    CloseHandle(started.hThread);
    file->process = started.hProcess;
    file->task = started.dwProcessId;
    file->startedAt = GetTickCount64();
    // Without a wait the file still goes: at the next write or release, or at exit.
    file->wait = watch_.watch(started.hProcess);
    return file->task;
}

void ShellWin32::activate(TaskId task)
{
    HWND console = consoleWindowOf(task);
    if (console) bringToFront(console);
}

void ShellWin32::release(const std::string& path, TaskId task)
{
    auto file = find(path, task);
    // Not one of ours: nothing of ours reads it.
    if (file == files_.end()) file = files_.insert(files_.end(), CommandFile{path, fullPathOf(path)});
    file->released = true;
    if (finished(*file)) remove(file);
}

ShellWin32::Files::iterator ShellWin32::find(const std::string& name, TaskId task)
{
    return std::find_if(files_.begin(), files_.end(), [&](const CommandFile& file) {
        return !file.released && file.task == task && file.name == name;
    });
}

ShellWin32::Files::iterator ShellWin32::unstarted(const std::string& name)
{
    return find(name, 0);
}

bool ShellWin32::finished(const CommandFile& file)
{
    return !file.process || WaitForSingleObject(file.process, 0) == WAIT_OBJECT_0;
}

// Raises when the file cannot be deleted, and then keeps it for another try.
void ShellWin32::remove(Files::iterator file)
{
    deleteCommandFile(file->fullPath);
    forget(*file);
    files_.erase(file);
}

// Runs from the message loop too, where a failure has no one to go to: a file that cannot be
// deleted now is tried again later, and at exit.
void ShellWin32::removeFinished()
{
    for (auto file = files_.begin(); file != files_.end();) {
        auto next = std::next(file);
        if (file->released && finished(*file)) {
            try {
                remove(file);
            } catch (const Failure&) {
            }
        }
        file = next;
    }
}

void ShellWin32::forget(CommandFile& file)
{
    if (file.wait) ProcessEndWatch::unwatch(file.wait);
    if (file.process) CloseHandle(file.process);
    file.wait = nullptr;
    file.process = nullptr;
}
