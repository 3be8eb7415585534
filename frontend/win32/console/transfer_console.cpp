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
#include "console_lines.h"
#include "console_request.h"
#include "console_window.h"
#include "process_end_watch.h"
#include "system_strings.h"
#include "win32_failure.h"

namespace {

// Nobody starts Dovra in this mode by chance: beside the marker (console_request.h) it takes the
// handle of a live window of a class that only a running Dovra makes, the one it reports to.
// Without one it ends at once: the window that started it is gone, and nobody would see what its
// console showed.

// Well beyond the last 5,000 lines, when a few of them wrap; Windows allows at most 32,766. Wine's
// console redraws its whole buffer when the buffer changes size, or the window, which takes seconds
// at this size: the buffer grows as the text does, long before the text has filled it. It starts
// tall enough for a burst of 5,000 lines and cmd's echo before them: Wine's console takes one write
// whole, with no look in between.
constexpr SHORT mostRows = 12000;
constexpr SHORT firstRows = 5100;
// The text grows by far less than half the buffer in this time, at any speed pilot-xfer prints at.
constexpr DWORD lookEveryMs = 250;
// A console that is closed ends its owner without notice under Wine: what was sent last is all that
// is left then.
constexpr int looksPerSnapshot = 4;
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
    explicit ConsoleHost(const Request& request) : request_(request)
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
    std::optional<CONSOLE_SCREEN_BUFFER_INFO> noteScroll();
    // Notes a scroll, and grows the buffer while it can.
    void look();
    void interrupted(ConsoleInterrupt key);
    // The interpreter's exit status, or nothing when it could not be started.
    std::optional<DWORD> runInterpreter();
    void send(bool ended, DWORD status);

private:
    Request request_;
    CRITICAL_SECTION lock_;
    DWORD receiverProcess_ = 0;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    HWND console_ = nullptr;
    bool endSent_ = false;
    std::atomic<bool> scrolledOut_{false};
    // Set by the console event handler's thread while the reports are sent from this one.
    std::atomic<ConsoleInterrupt> interrupt_{ConsoleInterrupt::None};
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
        runningHost->send(false, 0);
    return TRUE;
}

bool ConsoleHost::open()
{
    if (!AllocConsole()) return false;
    input_ = openConsole(L"CONIN$");
    output_ = openConsole(L"CONOUT$");
    return input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE;
}

// Wine's console takes a good part of a second to come up, and the interpreter can start meanwhile:
// it prints nothing before the console is there, and by then the buffer has grown. The title comes
// with the start already; here it is made sure of.
void ConsoleHost::show()
{
    console_ = GetConsoleWindow();
    SetConsoleTitleW(request_.title.c_str());
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info) && info.dwSize.Y < firstRows)
        SetConsoleScreenBufferSize(output_, {info.dwSize.X, firstRows});
    if (!console_) return;
    ShowWindow(console_, SW_SHOWMAXIMIZED);
    bringToFront(console_);
}

std::optional<CONSOLE_SCREEN_BUFFER_INFO> ConsoleHost::noteScroll()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) return std::nullopt;
    if (info.dwCursorPosition.Y >= info.dwSize.Y - 1) scrolledOut_ = true;
    return info;
}

void ConsoleHost::look()
{
    const auto info = noteScroll();
    if (!info || info->dwSize.Y >= mostRows || info->dwCursorPosition.Y < info->dwSize.Y / 2) return;
    const SHORT rows = static_cast<SHORT>(std::min(2 * info->dwSize.Y, static_cast<int>(mostRows)));
    SetConsoleScreenBufferSize(output_, {info->dwSize.X, rows});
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
    if (!CreateProcessW(request_.interpreter.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started))
        return std::nullopt;
    if (job) AssignProcessToJobObject(job, started.hProcess);
    ResumeThread(started.hThread);
    show();
    CloseHandle(started.hThread);
    for (int round = 1; WaitForSingleObject(started.hProcess, lookEveryMs) == WAIT_TIMEOUT; ++round) {
        look();
        if (round % looksPerSnapshot == 0) send(false, 0);
    }
    // Growing the buffer now would only hold up the end's report.
    noteScroll();
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    return status;
}

void ConsoleHost::interrupted(ConsoleInterrupt key)
{
    ConsoleInterrupt none = ConsoleInterrupt::None;
    interrupt_.compare_exchange_strong(none, key);
}

// Nothing goes after the last report, so a close during it cannot replace it with less.
void ConsoleHost::send(bool ended, DWORD status)
{
    EnterCriticalSection(&lock_);
    if (!endSent_) {
        const bool inFront = console_ && GetForegroundWindow() == console_;
        // The window takes the foreground back from a console the user was looking at.
        if (ended && inFront) AllowSetForegroundWindow(receiverProcess_);
        ConsoleLines lines = consoleText(output_, request_.start.commandLine);
        ConsoleReport report;
        report.secret = request_.start.secret;
        report.host = GetCurrentProcessId();
        report.ended = ended;
        report.status = status;
        report.interrupt = interrupt_.load();
        report.consoleInFront = inFront;
        report.console = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(console_));
        report.startScrolledOut = scrolledOut_ || lines.startCut;
        report.text = std::move(lines.text);
        std::string bytes = encodeConsoleReport(report);
        COPYDATASTRUCT data{consoleReportSignature, static_cast<DWORD>(bytes.size()), bytes.data()};
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(request_.receiver, WM_COPYDATA, reinterpret_cast<WPARAM>(console_),
                            reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, sendLimitMs, &answer);
        endSent_ = ended;
    }
    LeaveCriticalSection(&lock_);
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
    host.send(true, *status);
    return 0;
}

std::optional<ConsoleReport> reportIn(const COPYDATASTRUCT& data)
{
    if (data.dwData != consoleReportSignature || !data.lpData) return std::nullopt;
    return decodeConsoleReport(std::string_view(static_cast<const char*>(data.lpData), data.cbData));
}
