// The command interpreter started on each transfer's command file, and the end of its run.
#include "shell_win32.h"

#include <algorithm>
#include <utility>

#include "code_page.h"
#include "console_window.h"
#include "system_strings.h"
#include "transfers.h"
#include "win32_failure.h"

namespace {

// Windows' cmd opens its batch file again by name before each line, so a file deleted at exit before
// the interpreter has reached the pilot-xfer line would lose it. Exit gives a just-started
// interpreter this long (less if it ends sooner); cmd reads both lines within a fraction of it.
constexpr ULONGLONG readingGraceMs = 1000;

std::wstring interpreterPath()
{
    const auto comSpec = environmentVariable(L"ComSpec");
    if (comSpec && !comSpec->empty()) return *comSpec;
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) throw win32Failure(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    return std::wstring(buffer, length) + L"\\cmd.exe";
}

// A nested message loop that has seen WM_QUIT posts it again for the loops around it.
bool threadIsQuitting()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

}  // namespace

// /s takes off the outer pair of quotes and keeps the rest as it stands, so the inner pair quotes
// the name whatever it holds.
std::wstring interpreterCommandLine(const std::wstring& interpreter, const std::wstring& name)
{
    return L"\"" + interpreter + L"\" /d /v:off /s /c \"\"" + name + L"\"\"";
}

ShellWin32::ShellWin32(FailedRunReport onFailedRun)
    : onFailedRun_(std::move(onFailedRun)),
      watch_([this] {
          removeFinished();
          showReports();
      })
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
        try {
            if (file.written) file.written->remove();
        } catch (const Failure&) {
            // Nobody is left to tell; the next instance in the folder replaces it.
        }
        forget(file);
    }
}

std::optional<std::string> ShellWin32::environmentVariable(const std::string& name) const
{
    const auto value = ::environmentVariable(widen(name));
    if (!value) return std::nullopt;
    return narrow(*value);
}

std::string ShellWin32::workingFolder() const
{
    return narrow(currentDirectory());
}

std::optional<std::size_t> ShellWin32::lengthAsRead(const std::string& text) const
{
    if (!toCodePage(CP_ACP, text)) return std::nullopt;
    const auto oem = toCodePage(CP_OEMCP, text);
    if (!oem) return std::nullopt;
    return oem->size();
}

std::string ShellWin32::writeCommandFile(const std::string& content)
{
    removeFinished();
    CommandFileWin32 written = CommandFileWin32::write(content);
    const std::string name = written.name();
    files_.emplace_back(name, std::move(written));
    return name;
}

TaskId ShellWin32::start(const std::string& path, const TransferStart& transfer)
{
    auto file = find(path, 0);
    if (file == files_.end()) file = files_.insert(files_.end(), CommandFile(path));
    file->operation = transfer.operation;

    const std::wstring interpreter = interpreterPath();
    std::wstring commandLine = interpreterCommandLine(interpreter, widen(path));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(interpreter.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        nullptr, &startup, &started))
        return 0;
    CloseHandle(started.hThread);
    if (file->written) file->written->shareClaimWith(started.hProcess);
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
    // Not one of ours: nothing of ours reads it, and it is not ours to delete.
    if (file == files_.end()) file = files_.insert(files_.end(), CommandFile(path));
    file->released = true;
    if (finished(*file)) remove(file);
}

ShellWin32::Files::iterator ShellWin32::find(const std::string& name, TaskId task)
{
    return std::find_if(files_.begin(), files_.end(), [&](const CommandFile& file) {
        return !file.released && file.task == task && file.name == name;
    });
}

bool ShellWin32::finished(const CommandFile& file)
{
    return !file.process || WaitForSingleObject(file.process, 0) == WAIT_OBJECT_0;
}

// Raises when the file cannot be deleted, and then keeps it for another try.
void ShellWin32::remove(Files::iterator file)
{
    noteEnd(*file);
    if (file->written) file->written->remove();
    forget(*file);
    files_.erase(file);
}

// Runs from the message loop too, where a failure has no one to go to: a file that cannot be
// deleted now is tried again later, and at exit.
void ShellWin32::removeFinished()
{
    for (auto file = files_.begin(); file != files_.end();) {
        auto next = std::next(file);
        if (finished(*file)) noteEnd(*file);
        if (file->released && finished(*file)) {
            try {
                remove(file);
            } catch (const Failure&) {
            }
        }
        file = next;
    }
}

// The report waits for the message loop, so that no transfer's handler is interrupted by it.
void ShellWin32::noteEnd(CommandFile& file)
{
    if (!file.process || file.ended) return;
    file.ended = true;
    DWORD status = 0;
    if (!GetExitCodeProcess(file.process, &status) || status == 0) return;
    reports_.push_back(failedTransferMessage(file.operation, status));
    watch_.notify();
}

// A report shows a modal box, whose loop may bring the end of another interpreter: that report waits
// in the queue until this one's call has returned.
void ShellWin32::showReports()
{
    if (reporting_) return;
    reporting_ = true;
    while (!reports_.empty() && !threadIsQuitting()) {
        const std::string message = reports_.front();
        reports_.pop_front();
        try {
            onFailedRun_(message);
        } catch (const Failure&) {
            // A box that cannot be shown leaves nothing else to tell the user with.
        }
    }
    reporting_ = false;
}

void ShellWin32::forget(CommandFile& file)
{
    if (file.wait) ProcessEndWatch::unwatch(file.wait);
    if (file.process) CloseHandle(file.process);
    file.written.reset();
    file.wait = nullptr;
    file.process = nullptr;
}
