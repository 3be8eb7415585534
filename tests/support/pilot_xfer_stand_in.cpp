// A stand-in pilot-xfer for the tests: prints what the test tells it, and appends what it was started with to a log.
//
// Record: PILOTRATE's value, TAB, the command line after the program name exactly as received
// (separating blanks included), TAB, the current directory, then a TAB and each argument after the
// program name as the C runtime splits them, LF. Every text is the bytes received, in the ANSI code
// page. A backslash, TAB, CR or LF inside a field is written as \\, \t, \r or \n, so a record always
// stays on one line. A variable that is not set is written as an empty field. The log is named by
// DOVRA_STAND_IN_LOG. With DOVRA_STAND_IN_OUTPUT set, the stand-in first writes that file's bytes to
// its standard output as they are (lines, CRs, bytes of the OEM code page), in one write, or with
// DOVRA_STAND_IN_PACE_MS set a line (up to and with its LF) a write, that many milliseconds after the
// last, as pilot-xfer prints a flood over time; with DOVRA_STAND_IN_HOLD
// naming an event, it then waits until the event is set (a minute at most); with
// DOVRA_STAND_IN_STEPS naming events, separated by ';', it then prints `<output>.1` and waits for the
// first of them, then `<output>.2` and the second, and so on, so that a test sees what a console
// shows at each step; with DOVRA_STAND_IN_SLEEP_MS set, it then sleeps that many milliseconds before it logs; it ends with the
// status in DOVRA_STAND_IN_EXIT, 0 when that is not set. A Ctrl+C ends it with 7 from its handler, as
// it ends pilot-xfer.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// So that a test which failed before it let the stand-in go, or another stand-in that hangs, leaves
// no process behind for long.
constexpr DWORD longestWaitMs = 60000;

std::string variable(const char* name)
{
    char buffer[32768];
    DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// The program name ends where the C runtime ends argv[0]: at the closing quote when it starts
// quoted, else at the first blank or tab.
std::string argumentsAfterProgramName()
{
    const char* line = GetCommandLineA();
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t') ++line;
    }
    return line;
}

std::string currentDirectory()
{
    char buffer[MAX_PATH * 4];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

std::string escaped(const std::string& field)
{
    std::string out;
    for (char c : field) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

// Under Wine, two stand-ins appending at once were seen to write over each other's record (one
// record lost, or its tail left as a line of its own): a named mutex takes them one at a time.
bool append(const std::string& path, const std::string& record)
{
    HANDLE turn = CreateMutexA(nullptr, FALSE, "Local\\Dovra-stand-in-log");
    if (!turn) return false;
    // An abandoned turn, of a stand-in ended while it wrote, is this one's all the same.
    const DWORD waited = WaitForSingleObject(turn, 30000);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(turn);
        return false;
    }
    HANDLE log = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const BOOL ok = log != INVALID_HANDLE_VALUE &&
                    WriteFile(log, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
    ReleaseMutex(turn);
    CloseHandle(turn);
    return ok && written == record.size();
}

void waitWhileHeld(const std::string& hold)
{
    if (hold.empty()) return;
    if (HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, hold.c_str())) {
        WaitForSingleObject(event, longestWaitMs);
        CloseHandle(event);
    }
}

bool write(const char* bytes, DWORD size)
{
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, size, &written, nullptr) && written == size;
}

// The pause is the stand-in's own pace, a pilot-xfer that prints slowly: nothing waits on it, and
// a loaded machine only makes the flood slower, which the owner must keep whole all the same.
bool printPaced(const std::string& bytes, DWORD paceMs)
{
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size() - 1) + 1;
        if (!write(bytes.data() + start, static_cast<DWORD>(end - start))) return false;
        start = end;
        Sleep(paceMs);
    }
    return true;
}

// In one write unless paced, so that a console shows it all at once.
bool print(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok || read != bytes.size()) return false;
    const std::string pace = variable("DOVRA_STAND_IN_PACE_MS");
    if (!pace.empty()) return printPaced(bytes, static_cast<DWORD>(std::strtoul(pace.c_str(), nullptr, 10)));
    return bytes.empty() || write(bytes.data(), read);
}

constexpr UINT stoppedByCtrlC = 7;

BOOL WINAPI onCtrlC(DWORD event)
{
    if (event != CTRL_C_EVENT) return FALSE;
    ExitProcess(stoppedByCtrlC);
}

}  // namespace

int main(int argc, char** argv)
{
    SetConsoleCtrlHandler(onCtrlC, TRUE);
    std::string output = variable("DOVRA_STAND_IN_OUTPUT");
    if (!output.empty() && !print(output)) return 1;
    waitWhileHeld(variable("DOVRA_STAND_IN_HOLD"));
    const std::string steps = variable("DOVRA_STAND_IN_STEPS");
    for (std::size_t at = 0, step = 1; !steps.empty() && at <= steps.size(); ++step) {
        const std::size_t end = std::min(steps.find(';', at), steps.size());
        if (!print(output + "." + std::to_string(step))) return 1;
        waitWhileHeld(steps.substr(at, end - at));
        at = end + 1;
    }
    std::string sleepMs = variable("DOVRA_STAND_IN_SLEEP_MS");
    if (!sleepMs.empty()) Sleep(static_cast<DWORD>(std::strtoul(sleepMs.c_str(), nullptr, 10)));

    std::string log = variable("DOVRA_STAND_IN_LOG");
    if (log.empty()) return 2;
    std::string record = escaped(variable("PILOTRATE")) + '\t' + escaped(argumentsAfterProgramName()) + '\t' +
                         escaped(currentDirectory());
    for (int i = 1; i < argc; ++i) record += '\t' + escaped(argv[i]);
    if (!append(log, record + '\n')) return 1;
    return static_cast<int>(std::strtol(variable("DOVRA_STAND_IN_EXIT").c_str(), nullptr, 10));
}
