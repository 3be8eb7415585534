// The command interpreter started on each transfer's command file, and the end of its run.
#include "shell_win32.h"

#include <algorithm>
#include <utility>

#include <ntsecapi.h>

#include "code_page.h"
#include "file_handle.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

// An owner checks at its start that the window it reports to is there, and ends at once without
// one, running nothing. Exit gives a just-started owner this long (less if it ends sooner); it
// starts its interpreter within a fraction of it.
constexpr ULONGLONG ownerStartGraceMs = 1000;
// An owner whose last report was taken ends as soon as the send returns; one that takes longer is
// stuck, and its entry is lost with it.
constexpr DWORD ownerEndLimitMs = 5000;

// A nested message loop that has seen WM_QUIT posts it again for the loops around it. One that
// another program aimed at a window comes back as WM_NULL, and is no quit.
bool threadIsQuitting()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0 && message.message == WM_QUIT;
}

// From the system's random source, the one the C runtime's rand_s draws from, which every Windows
// has and either compiler declares alike. Not through a crypto provider's context: acquiring one
// loads the provider's DLL, which under Wine took some 6 ms of every transfer's start.
ConsoleSecret newSecret()
{
    ConsoleSecret secret{};
    if (!RtlGenRandom(secret.data(), static_cast<ULONG>(secret.size()))) throw win32Failure(ERROR_GEN_FAILURE);
    return secret;
}

HWND consoleOf(const ConsoleReport& report)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(report.console));
}

// Opened while the window is there and still belongs to it, so that the process is the window's.
HANDLE processOfWindow(HWND window)
{
    DWORD id = 0;
    if (!GetWindowThreadProcessId(window, &id) || id == 0) return nullptr;
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    DWORD still = 0;
    if (process && (!GetWindowThreadProcessId(window, &still) || still != id)) {
        CloseHandle(process);
        return nullptr;
    }
    return process;
}

std::optional<ULONGLONG> exitTime(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0 || !GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return (static_cast<ULONGLONG>(exited.dwHighDateTime) << 32) | exited.dwLowDateTime;
}

// Wine ends a console that is closed with its window's process and, at that same time, every
// process attached to it; an owner killed or crashed ends first, and its console's window only once
// the interpreter and pilot-xfer have gone with the owner's job, a millisecond or more later.
bool endedNoLaterThan(HANDLE first, HANDLE then)
{
    if (!first) return false;
    const auto firstEnded = exitTime(first);
    const auto thenEnded = exitTime(then);
    return firstEnded && thenEnded && *firstEnded <= *thenEnded;
}

ClockTime localTimeNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace

ShellWin32::ShellWin32(EndedTransferReport onEnded, std::wstring consoleProgram)
    : onEnded_(std::move(onEnded)), consoleProgram_(std::move(consoleProgram)),
      watch_(
          [this] {
              tellConsoleTexts();
              noteEnds();
              // Once the entries have been drawn; at once when none will be, as the thread is to
              // quit, and its loop would take WM_QUIT before any timer.
              if (threadIsQuitting())
                  removeFinished();
              else
                  watch_.tidyLater();
              showReports();
          },
          [this](const COPYDATASTRUCT& data) { onConsoleReport(data); }, [this] { removeFinished(); })
{
}

std::wstring ShellWin32::thisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw win32Failure(GetLastError());
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

// Waits for no interpreter beyond the owner's short grace: a transfer whose owner still runs is left
// to that owner, which finds no window to take its end and then logs it and deletes its command file
// itself, once the interpreter is done with it (Windows' cmd opens the file again by name for each
// line). One whose last report was taken is the window's, so its owner is waited for, as briefly as
// it takes to end.
ShellWin32::~ShellWin32()
{
    for (CommandFile& file : files_) {
        const bool taken = file.last && file.last->ended;
        if (file.process && taken) WaitForSingleObject(file.process, ownerEndLimitMs);
        const ULONGLONG age = GetTickCount64() - file.startedAt;
        if (file.process && age < ownerStartGraceMs)
            WaitForSingleObject(file.process, static_cast<DWORD>(ownerStartGraceMs - age));
        if (file.process && !finished(file)) {
            closeHandles(file);
            continue;
        }
        noteEnd(file);
        try {
            if (file.written) file.written->remove();
        } catch (const Failure&) {
            // Nobody is left to tell; the next instance in the folder replaces it.
        }
        closeHandles(file);
    }
    keepLeftAtExit();
}

// Nothing can be shown any more, and a failure has nobody to go to.
void ShellWin32::keepLeftAtExit()
{
    for (const EndedTransfer& ended : reports_) {
        if (ended.inLogFile || !keepAtExit_) continue;
        try {
            keepAtExit_(ended);
        } catch (const Failure&) {
        }
    }
    reports_.clear();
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
    const auto bytes = batchLineBytes(text);
    if (!bytes) return std::nullopt;
    return bytes->size();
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
    file->transfer = transfer;

    // The console's owner starts the interpreter: one that is not there is known before it.
    const std::wstring interpreter = interpreterPath();
    if (GetFileAttributesW(interpreter.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    std::wstring commandLine = transferConsoleCommandLine(consoleProgram_, watch_.receiver(), interpreter, widen(path),
                                                          widen(transfer.title));
    std::wstring title = widen(transfer.title);
    file->secret = newSecret();
    file->startedAtClock = localTimeNow();
    const PROCESS_INFORMATION started = startOwner(consoleProgram_, commandLine, title,
                                                   {file->secret, transfer, file->startedAtClock});
    if (!started.hProcess) return 0;
    if (file->written) file->written->shareClaimWith(started.hProcess);
    takePortClaim(*file, started.hProcess);
    file->process = started.hProcess;
    file->task = started.dwProcessId;
    file->startedAt = GetTickCount64();
    // Without a wait the file still goes: at the next write or release, or at exit.
    file->wait = watch_.watch(started.hProcess);
    return file->task;
}

// The pipe holds the whole start, so it is written before the owner exists and its end closed:
// the owner reads to that end. Only the pipe's reading end is inheritable here, and the owner
// closes it before it starts anything.
PROCESS_INFORMATION ShellWin32::startOwner(const std::wstring& program, std::wstring& commandLine, std::wstring& title,
                                           const ConsoleStart& start)
{
    const std::string bytes = encodeConsoleStart(start);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherited, static_cast<DWORD>(bytes.size())))
        throw win32Failure(GetLastError());
    FileHandle readingEnd(reading);
    {
        FileHandle writingEnd(writing);
        writeAll(writingEnd.get(), bytes);
        writingEnd.close();
    }
    STARTUPINFOW startup = transferConsoleStartup(title);
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = readingEnd.get();
    PROCESS_INFORMATION started{};
    // Detached, so that it makes a console of its own even when this process has one.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &started))
        return {};
    CloseHandle(started.hThread);
    return started;
}

// The console's owner brings its console to the front itself, as soon as it has one.
void ShellWin32::activate(TaskId task)
{
    AllowSetForegroundWindow(task);
}

void ShellWin32::release(const std::string& path, TaskId task)
{
    auto file = find(path, task);
    // Not one of ours: nothing of ours reads it, and it is not ours to delete.
    if (file == files_.end()) file = files_.insert(files_.end(), CommandFile(path));
    file->released = true;
    if (!finished(*file)) return;
    noteEnd(*file);
    watch_.notify();
    remove(file);
}

std::optional<std::string> ShellWin32::transferRunningOn(int port) const
{
    for (const CommandFile& file : files_)
        if (file.transfer.port == port && running(file)) return file.transfer.operation;
    return std::nullopt;
}

ShellWin32::Files::iterator ShellWin32::find(const std::string& name, TaskId task)
{
    return std::find_if(files_.begin(), files_.end(), [&](const CommandFile& file) {
        return !file.released && file.task == task && file.name == name;
    });
}

// Its owner's end, whatever a report said: no report can end a transfer that still runs.
bool ShellWin32::finished(const CommandFile& file)
{
    return !file.process || WaitForSingleObject(file.process, 0) == WAIT_OBJECT_0;
}

bool ShellWin32::running(const CommandFile& file)
{
    return file.process && !file.ended && !finished(file);
}

// Raises when the file cannot be deleted, and then keeps it for another try.
void ShellWin32::remove(Files::iterator file)
{
    noteEnd(*file);
    if (file->written) file->written->remove();
    closeHandles(*file);
    files_.erase(file);
}

// A transfer of this window's that has ended gives up its claim first.
std::optional<PortHolder> ShellWin32::claimPort(int port, const std::string& operation)
{
    removeFinished();
    auto taken = PortClaimWin32::take(port, operation);
    if (auto* holder = std::get_if<PortHolder>(&taken)) return *holder;
    portClaims_.erase(port);
    portClaims_.emplace(port, std::get<PortClaimWin32>(std::move(taken)));
    return std::nullopt;
}

void ShellWin32::releasePort(int port) noexcept
{
    portClaims_.erase(port);
}

// The claim goes with the transfer that starts on its port, and to its console's owner.
void ShellWin32::takePortClaim(CommandFile& file, HANDLE process)
{
    const auto claim = portClaims_.find(file.transfer.port);
    if (claim == portClaims_.end()) return;
    claim->second.shareWith(process);
    file.portClaim.emplace(std::move(claim->second));
    portClaims_.erase(claim);
}

// The ends are told before anything is tidied: the command file's deletion and the wait's end are
// seen by nobody, and would hold up the entry by a few milliseconds. The watch's call shows them
// next, so no second call is asked for.
void ShellWin32::noteEnds()
{
    for (CommandFile& file : files_)
        if (finished(file)) noteEnd(file);
}

// Runs from the message loop too, where a failure has no one to go to: a file that cannot be
// deleted now is tried again later, and at exit.
void ShellWin32::removeFinished()
{
    const std::size_t reported = reports_.size();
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
    if (reports_.size() > reported) watch_.notify();
}

// Called once the owner has ended. The report waits for the message loop, so that no transfer's
// handler is interrupted by it: whoever notes an end outside the watch's own call has it shown. A console that ended without saying that its interpreter had ended
// was closed, or its owner killed: what it showed last is what is left.
void ShellWin32::noteEnd(CommandFile& file)
{
    if (!file.process || file.ended) return;
    file.ended = true;
    const ConsoleReport* last = file.last ? &*file.last : nullptr;
    file.portClaim.reset();
    EndedTransfer ended;
    ended.start = file.transfer;
    ended.startedAt = file.startedAtClock;
    ended.ending = transferEnding(last, endedNoLaterThan(file.consoleWindowProcess, file.process));
    const bool interpreterEnded = last && last->ended;
    ended.durationMs = transferDuration(last, file.startedAt, file.endedAt, GetTickCount64());
    DWORD ownerStatus = 0;
    ended.inLogFile = GetExitCodeProcess(file.process, &ownerStatus) && ownerStatus == consoleOwnerLoggedTheEnd;
    if (last) {
        ended.status = last->status;
        ended.output = std::move(file.last->text);
        ended.startScrolledOut = last->startScrolledOut;
        if (!interpreterEnded && last->consoleInFront) giveFocusBack(consoleOf(*last));
    }
    file.last.reset();
    reports_.push_back(std::move(ended));
}

// Runs while the console's owner waits for it: it only takes note, of its own owner's reports only,
// until the one that says its interpreter ended.
void ShellWin32::onConsoleReport(const COPYDATASTRUCT& data)
{
    auto report = reportIn(data);
    if (!report) return;
    const auto file = std::find_if(files_.begin(), files_.end(), [&](const CommandFile& candidate) {
        return candidate.process && candidate.task == report->host && sameSecret(candidate.secret, report->secret) &&
               !candidate.ended && !(candidate.last && candidate.last->ended);
    });
    if (file == files_.end()) return;
    file->last = std::move(report);
    if (!file->consoleWindowProcess && file->last->console)
        file->consoleWindowProcess = processOfWindow(consoleOf(*file->last));
    if (onReport_ && !file->reportUntold) {
        file->reportUntold = true;
        watch_.notify();
    }
    if (!file->last->ended) return;
    file->endedAt = GetTickCount64();
    if (file->last->consoleInFront) giveFocusBack(consoleOf(*file->last));
}

// Only from the console, or from nothing when the console's close left no window in front: a window
// the user has gone to since keeps the foreground.
void ShellWin32::giveFocusBack(HWND console) const
{
    const HWND front = GetForegroundWindow();
    if (!focusOwner_ || (front && front != console)) return;
    SetForegroundWindow(focusOwner_);
}

// Told from the message loop, not while the owner waits for its report to be taken, and only the
// newest of those that came meanwhile.
void ShellWin32::tellConsoleTexts()
{
    for (CommandFile& file : files_) {
        if (!std::exchange(file.reportUntold, false) || !file.last || file.ended) continue;
        try {
            onReport_(file.task, file.last->text);
        } catch (const Failure&) {
            // The next report tells it again.
        }
    }
}

// A report shows a modal box, whose loop may bring the end of another interpreter: that report waits
// in the queue until this one's call has returned.
void ShellWin32::showReports()
{
    if (reporting_) return;
    reporting_ = true;
    while (!reports_.empty() && !threadIsQuitting()) {
        const EndedTransfer ended = std::move(reports_.front());
        reports_.pop_front();
        try {
            onEnded_(ended);
        } catch (const Failure&) {
            // A box that cannot be shown leaves nothing else to tell the user with.
        }
    }
    reporting_ = false;
}

void ShellWin32::closeHandles(CommandFile& file)
{
    if (file.wait) ProcessEndWatch::unwatch(file.wait);
    if (file.process) CloseHandle(file.process);
    if (file.consoleWindowProcess) CloseHandle(file.consoleWindowProcess);
    file.written.reset();
    file.wait = nullptr;
    file.process = nullptr;
    file.consoleWindowProcess = nullptr;
}
