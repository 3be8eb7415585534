// The window program never attaches to a transfer's console: a program attached to a console is
// ended with it when it closes (by the system on Windows, even when its handler returns TRUE; by
// Wine at once). A process of its own owns the console instead, so the one that ends with it is
// that process, having sent what the console showed.
#include "transfer_console.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "command_file_win32.h"
#include "console_lines.h"
#include "console_mirror.h"
#include "console_request.h"
#include "console_window.h"
#include "log_file_win32.h"
#include "process_end_watch.h"
#include "system_strings.h"
#include "transfer_log.h"
#include "win32_failure.h"

namespace {

// Nobody starts Dovra in this mode by chance: beside the marker (console_request.h) it takes the
// handle of a live window of a class that only a running Dovra makes, the one it reports to.
// Without one it ends at once: the window that started it is gone, and nobody would see what its
// console showed.

// The interpreter and pilot-xfer write to a buffer of their own, of the most rows Windows allows, which
// the console never shows; the buffer it shows keeps the system's usual size, and the newest rows
// are copied to it. Wine's console keeps a picture of the whole buffer it shows, some 80 KB a row
// here, but only the cells of one it does not: a buffer of 5,100 rows shown took 408 MB, one of
// 32,766 rows written to and not shown some 20 MB. A console buffer, not a pipe, since pilot-xfer
// prints its prompt only to a console and a C runtime holds back what goes to a pipe.
constexpr SHORT writtenRows = 32766;
// What is shown follows what is written within this, which the eye takes as at once.
constexpr DWORD lookEveryMs = 50;
// A console that is closed ends its owner without notice under Wine: what was sent last is all that
// is left then.
constexpr int looksPerSnapshot = 20;
// A window thread that takes longer is stuck; the transfer goes on regardless.
constexpr DWORD sendLimitMs = 5000;
// ReadConsoleOutputCharacterW reads at most 32 KB a call.
constexpr DWORD charactersPerRead = 16384;

struct Request {
    HWND receiver = nullptr;
    std::wstring interpreter;
    std::wstring name;
    std::wstring title;
    ConsoleStart start;
};

bool isReceiver(HWND window)
{
    wchar_t className[64];
    return IsWindow(window) && GetClassNameW(window, className, 64) > 0 &&
           std::wcscmp(className, processEndWatchClass) == 0;
}

// The start comes as the whole content of the standard input, a pipe whose other end the window
// closed once it had written it; nothing else of this process's children may inherit it.
std::optional<ConsoleStart> inheritedStart()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE || GetFileType(input) != FILE_TYPE_PIPE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (bytes.size() <= consoleStartLimit && ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(input);
    SetStdHandle(STD_INPUT_HANDLE, nullptr);
    if (bytes.size() > consoleStartLimit) return std::nullopt;
    return decodeConsoleStart(bytes);
}

std::optional<Request> parseRequest(const wchar_t* commandLine)
{
    const auto asked = consoleRequest(narrow(commandLine));
    if (!asked) return std::nullopt;
    Request request;
    request.receiver = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(asked->receiver));
    if (!isReceiver(request.receiver)) return std::nullopt;
    request.interpreter = widen(asked->interpreter);
    request.name = widen(asked->name);
    request.title = widen(asked->title);
    const auto start = inheritedStart();
    if (!start) return std::nullopt;
    request.start = *start;
    request.start.transfer.title = asked->title;
    return request;
}

// Every row up to the cursor's: the rows below it were never written.
ConsoleLines consoleText(HANDLE output, std::string_view commandLine)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info) || info.dwSize.X <= 0) return {};
    const DWORD width = static_cast<DWORD>(info.dwSize.X);
    const DWORD rows = static_cast<DWORD>(info.dwCursorPosition.Y) + 1;
    std::wstring cells(width * rows, L' ');
    const DWORD rowsPerRead = std::max<DWORD>(1, charactersPerRead / width);
    for (DWORD row = 0; row < rows; row += rowsPerRead) {
        const DWORD count = std::min(rowsPerRead, rows - row) * width;
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, &cells[row * width], count, {0, static_cast<SHORT>(row)}, &read);
    }
    std::vector<std::string> rowTexts;
    rowTexts.reserve(rows);
    for (DWORD row = 0; row < rows; ++row) rowTexts.push_back(narrow(cells.substr(row * width, width)));
    return consoleLines(rowTexts, commandLine, reportTextLimit);
}

HANDLE openConsole(const wchar_t* name)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

// pilot-xfer goes with the console: killing the interpreter alone would leave it holding the port.
HANDLE jobThatEndsWithThisProcess()
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// The console of one transfer, and what goes to its receiver. The close event's handler runs on a
// thread of its own, hence the lock.
class ConsoleHost {
public:
    explicit ConsoleHost(const Request& request) : request_(request), startedAt_(GetTickCount64())
    {
        InitializeCriticalSection(&lock_);
        GetWindowThreadProcessId(request.receiver, &receiverProcess_);
    }
    ~ConsoleHost() { DeleteCriticalSection(&lock_); }
    ConsoleHost(const ConsoleHost&) = delete;
    ConsoleHost& operator=(const ConsoleHost&) = delete;

    bool open();
    void show();
    // A line feed on the last row scrolls the first one out: noted at each look, and at the end.
    void noteScroll();
    // Notes a scroll, and shows what was written since the last look.
    void look();
    void interrupted(ConsoleInterrupt key);
    // Tells the receiver that the console is going, while this process still can (on Windows).
    void closing();
    // The interpreter's exit status, or nothing when it could not be started.
    std::optional<DWORD> runInterpreter();
    // Whether the window took the report: one that says the interpreter ended is then the window's
    // to log.
    bool send(bool ended, DWORD status);
    // The end's entry, in the log file, and the command file deleted, as the window does at a
    // transfer's end: for when the window did not take the last report.
    void logEnd();

private:
    Request request_;
    CRITICAL_SECTION lock_;
    DWORD receiverProcess_ = 0;
    ULONGLONG startedAt_;
    ULONGLONG endedAt_ = 0;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;  // what the interpreter writes to
    HANDLE view_ = INVALID_HANDLE_VALUE;    // what the console shows
    std::optional<ConsoleMirror> mirror_;
    // Taken as the interpreter starts: the file the window wrote, and no other, goes at the end.
    std::optional<CommandFileWin32> commandFile_;
    HWND console_ = nullptr;
    bool endSent_ = false;
    ConsoleReport last_;
    std::atomic<bool> scrolledOut_{false};
    // Set by the console event handler's thread while the reports are sent from this one.
    std::atomic<ConsoleInterrupt> interrupt_{ConsoleInterrupt::None};
    std::atomic<bool> closing_{false};
};

ConsoleHost* runningHost = nullptr;

// Ctrl+C and Ctrl+Break are for the interpreter and pilot-xfer to act on; here they are only noted,
// since cmd's status after one tells nothing. A close ends this process once the handler returns
// (on Windows; Wine ends it without calling the handler at all).
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (!runningHost) return TRUE;
    if (event == CTRL_C_EVENT)
        runningHost->interrupted(ConsoleInterrupt::CtrlC);
    else if (event == CTRL_BREAK_EVENT)
        runningHost->interrupted(ConsoleInterrupt::CtrlBreak);
    else
        runningHost->closing();
    return TRUE;
}

// The written buffer is as wide as the shown one, so that a line wraps where the user sees it wrap.
bool ConsoleHost::open()
{
    if (!AllocConsole()) return false;
    input_ = openConsole(L"CONIN$");
    view_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    if (input_ == INVALID_HANDLE_VALUE || view_ == INVALID_HANDLE_VALUE) return false;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    output_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (output_ == INVALID_HANDLE_VALUE) return false;
    CONSOLE_SCREEN_BUFFER_INFO shown{};
    if (GetConsoleScreenBufferInfo(view_, &shown)) SetConsoleScreenBufferSize(output_, {shown.dwSize.X, writtenRows});
    mirror_.emplace(output_, view_);
    return true;
}

// Wine's console takes a good part of a second to come up, and the interpreter can start meanwhile:
// what it writes meanwhile is shown at the first look. The title comes with the start already; here
// it is made sure of.
void ConsoleHost::show()
{
    console_ = GetConsoleWindow();
    SetConsoleTitleW(request_.title.c_str());
    if (!console_) return;
    ShowWindow(console_, SW_SHOWMAXIMIZED);
    bringToFront(console_);
}

void ConsoleHost::noteScroll()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info) && info.dwCursorPosition.Y >= info.dwSize.Y - 1) scrolledOut_ = true;
}

void ConsoleHost::look()
{
    noteScroll();
    mirror_->update();
}

std::optional<DWORD> ConsoleHost::runInterpreter()
{
    std::wstring commandLine = interpreterCommandLine(request_.interpreter, request_.name);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_;
    startup.hStdOutput = output_;
    startup.hStdError = output_;
    PROCESS_INFORMATION started{};
    const HANDLE job = jobThatEndsWithThisProcess();
    try {
        commandFile_ = CommandFileWin32::asFound(narrow(request_.name));
    } catch (const Failure&) {
        // Then the window's own deletion is all there is.
    }
    if (!CreateProcessW(request_.interpreter.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started))
        return std::nullopt;
    if (job) AssignProcessToJobObject(job, started.hProcess);
    ResumeThread(started.hThread);
    show();
    // The receiver learns the console's window at once: a close in the first second is then told too.
    send(false, 0);
    CloseHandle(started.hThread);
    for (int round = 1; WaitForSingleObject(started.hProcess, lookEveryMs) == WAIT_TIMEOUT; ++round) {
        look();
        if (round % looksPerSnapshot == 0) send(false, 0);
    }
    endedAt_ = GetTickCount64();
    look();
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    return status;
}

void ConsoleHost::closing()
{
    closing_ = true;
    send(false, 0);
}

void ConsoleHost::interrupted(ConsoleInterrupt key)
{
    ConsoleInterrupt none = ConsoleInterrupt::None;
    interrupt_.compare_exchange_strong(none, key);
}

// Nothing goes after the last report, so a close during it cannot replace it with less.
bool ConsoleHost::send(bool ended, DWORD status)
{
    bool taken = false;
    EnterCriticalSection(&lock_);
    if (!endSent_) {
        const bool inFront = console_ && GetForegroundWindow() == console_;
        // The window takes the foreground back from a console the user was looking at.
        if (ended && inFront) AllowSetForegroundWindow(receiverProcess_);
        ConsoleLines lines = consoleText(output_, request_.start.transfer.commandLine);
        ConsoleReport report;
        report.secret = request_.start.secret;
        report.host = GetCurrentProcessId();
        report.ended = ended;
        report.status = status;
        report.interrupt = interrupt_.load();
        report.consoleInFront = inFront;
        report.consoleClosing = closing_;
        report.console = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(console_));
        report.startScrolledOut = scrolledOut_ || lines.startCut;
        report.text = std::move(lines.text);
        std::string bytes = encodeConsoleReport(report);
        COPYDATASTRUCT data{consoleReportSignature, static_cast<DWORD>(bytes.size()), bytes.data()};
        DWORD_PTR answer = 0;
        taken = SendMessageTimeoutW(request_.receiver, WM_COPYDATA, reinterpret_cast<WPARAM>(console_),
                                    reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, sendLimitMs, &answer) != 0 &&
                answer == TRUE;
        endSent_ = ended;
        last_ = std::move(report);
    }
    LeaveCriticalSection(&lock_);
    return taken;
}

// Nobody is left to tell of a failure here: the entry is then lost as the window's would have been.
void ConsoleHost::logEnd()
{
    EndedTransfer ended;
    ended.start = request_.start.transfer;
    ended.startedAt = request_.start.startedAt;
    ended.durationMs = endedAt_ - startedAt_;
    ended.ending = transferEnding(&last_, false);
    ended.status = last_.status;
    ended.output = last_.text;
    ended.startScrolledOut = last_.startScrolledOut;
    try {
        LogFileWin32().append(entryText(ended));
    } catch (const Failure&) {
    }
    try {
        if (commandFile_) commandFile_->remove();
    } catch (const Failure&) {
    }
}

}  // namespace

// /s takes off the outer pair of quotes and keeps the rest as it stands, so the inner pair quotes
// the name whatever it holds.
std::wstring interpreterCommandLine(const std::wstring& interpreter, const std::wstring& name)
{
    return L"\"" + interpreter + L"\" /d /v:off /s /c \"\"" + name + L"\"\"";
}

std::wstring interpreterPath()
{
    const auto comSpec = environmentVariable(L"ComSpec");
    if (comSpec && !comSpec->empty()) return *comSpec;
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        throw win32Failure(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    return std::wstring(buffer, length) + L"\\cmd.exe";
}

std::wstring transferConsoleCommandLine(const std::wstring& program, HWND receiver, const std::wstring& interpreter,
                                        const std::wstring& name, const std::wstring& title)
{
    const ConsoleRequest request{reinterpret_cast<std::uintptr_t>(receiver), narrow(interpreter), narrow(name),
                                 narrow(title)};
    return L"\"" + program + L"\" " + widen(consoleRequestArguments(request));
}

// The console that AllocConsole makes takes its title and show state from these. Not its size:
// Wine's console is slow to come up with a tall buffer, and the interpreter waits for it.
STARTUPINFOW transferConsoleStartup(std::wstring& title)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpTitle = title.data();
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    return startup;
}

bool isTransferConsole(const wchar_t* commandLine)
{
    return asksForConsole(narrow(commandLine));
}

int runTransferConsole(const wchar_t* commandLine)
{
    const auto request = parseRequest(commandLine);
    if (!request) return 1;
    ConsoleHost host(*request);
    if (!host.open()) return 1;
    runningHost = &host;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    const auto status = host.runInterpreter();
    // One that never started leaves its receiver nothing but the end of this process to learn.
    if (!status) return 1;
    if (host.send(true, *status)) return 0;
    // The window is gone, or too busy to take it: the end is then this process's to keep.
    host.logEnd();
    return consoleOwnerLoggedTheEnd;
}

std::optional<ConsoleReport> reportIn(const COPYDATASTRUCT& data)
{
    if (data.dwData != consoleReportSignature || !data.lpData) return std::nullopt;
    return decodeConsoleReport(std::string_view(static_cast<const char*>(data.lpData), data.cbData));
}
