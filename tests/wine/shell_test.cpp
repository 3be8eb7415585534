// The Win32 shell against the real command interpreter, with the stand-in pilot-xfer first on the
// search path: what each interpreter runs, and when its command file goes.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "shell_win32.h"
#include "stand_in_log.h"
#include "transfers.h"

namespace {

using testing::UnorderedElementsAre;

constexpr DWORD timeoutMs = 15000;

std::string variable(const char* name)
{
    char buffer[32768];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

std::string currentDirectory()
{
    char buffer[MAX_PATH * 4];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return std::string(buffer, length);
}

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gone for good: not even kept delete-pending by an interpreter that still has it open.
bool gone(const std::string& path)
{
    return !exists(path) && GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::string contentOf(const std::string& path)
{
    std::string content;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<cannot open>";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(file);
    return content;
}

// The shell learns of an ended interpreter through the thread's message queue, so waiting pumps it.
bool pumpUntil(const std::function<bool()>& done, DWORD limitMs = timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void pumpFor(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    pumpUntil([&] { return GetTickCount64() >= end; }, ms + 1000);
}

// Opened at once after the start, so that the end of even a quick interpreter is seen.
class Interpreter {
public:
    explicit Interpreter(TaskId task) : process_(OpenProcess(SYNCHRONIZE, FALSE, task)) {}
    ~Interpreter()
    {
        if (process_) CloseHandle(process_);
    }
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    bool ended() const { return !process_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    bool opened() const { return process_ != nullptr; }

private:
    HANDLE process_;
};

// The test folders hold plain files only.
void removeFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + "\\" + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

std::string commandFile(const std::string& rate, const std::string& line2)
{
    return "set PILOTRATE=" + rate + "\r\n" + line2 + "\r\n";
}

// Each test runs in a folder of its own, with the stand-in first on the search path and logging
// there. The test program has a console of its own, which the window program has not: without it
// the shell can attach to the started console to raise it.
class ShellWin32Test : public testing::Test {
protected:
    void SetUp() override
    {
        FreeConsole();
        savedDirectory_ = currentDirectory();
        savedPath_ = variable("PATH");
        folder_ = variable("TEMP") + "\\dovra-shell-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : folder_)
            if (c == '/') c = '-';
        removeFolder(folder_);
        CreateDirectoryA(folder_.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str())) << folder_;
        folder_ = currentDirectory();
        log_ = folder_ + "\\stand-in.log";
        SetEnvironmentVariableA("PATH", (standInFolder() + ";" + savedPath_).c_str());
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", log_.c_str());
        SetEnvironmentVariableA("DOVRA_STAND_IN_SLEEP_MS", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", nullptr);
    }

    void TearDown() override
    {
        SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_SLEEP_MS", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", nullptr);
        SetEnvironmentVariableA("PATH", savedPath_.c_str());
        SetCurrentDirectoryA(savedDirectory_.c_str());
        removeFolder(folder_);
    }

    static void sleepInStandIn(DWORD ms) { SetEnvironmentVariableA("DOVRA_STAND_IN_SLEEP_MS", std::to_string(ms).c_str()); }
    static void standInExits(int status) { SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", std::to_string(status).c_str()); }
    // pilot-xfer is then found nowhere: not in the folder, not on the search path.
    void withoutStandIn() const { SetEnvironmentVariableA("PATH", savedPath_.c_str()); }

    ShellWin32::FailedRunReport recordReports()
    {
        return [this](const std::string& message) { reported_.push_back(message); };
    }

    std::vector<StandInRecord> records() const { return readStandInLog(log_); }
    // For lines whose arguments are separated by single blanks and hold no quotes.
    StandInRecord ran(const std::string& rate, const std::string& line2) const
    {
        const std::string program = "pilot-xfer";
        std::vector<std::string> argv;
        std::size_t start = program.size() + 1;
        while (start <= line2.size()) {
            const std::size_t blank = std::min(line2.find(' ', start), line2.size());
            if (blank > start) argv.push_back(line2.substr(start, blank - start));
            start = blank + 1;
        }
        return {rate, line2.substr(program.size()), folder_, argv};
    }
    std::string inFolder(const std::string& name) const { return folder_ + "\\" + name; }

    std::string folder_;
    std::string log_;
    std::vector<std::string> reported_;

private:
    std::string savedDirectory_;
    std::string savedPath_;
};

struct LineCase {
    const char* what;
    std::string line2;
    std::string received;  // what pilot-xfer is given after its name
    std::vector<std::string> argv;
};

class ShellWin32Lines : public ShellWin32Test, public testing::WithParamInterface<LineCase> {};

TEST_P(ShellWin32Lines, RunsBothLinesAndDeletesTheFileOnceTheInterpreterHasEnded)
{
    const std::string content = commandFile("19200", GetParam().line2);
    ShellWin32 shell(recordReports());
    sleepInStandIn(300);
    const std::string path = shell.writeCommandFile(content);
    EXPECT_EQ(path, "p$xfer~.bat");
    EXPECT_EQ(contentOf(inFolder(path)), content) << GetParam().what;

    const TaskId task = shell.start(path, "Backup");
    ASSERT_NE(task, 0u);
    Interpreter interpreter(task);
    shell.release(path, task);
    EXPECT_TRUE(exists(inFolder(path))) << "deleted before the interpreter could read it";

    EXPECT_TRUE(pumpUntil([&] { return interpreter.ended(); })) << "the interpreter did not end";
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder(path)); })) << "the command file was left behind";
    EXPECT_THAT(records(), testing::ElementsAre(StandInRecord{"19200", GetParam().received, folder_, GetParam().argv}))
        << GetParam().what;
    EXPECT_FALSE(exists(inFolder("x"))) << "a second command ran";
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, ShellWin32Lines,
    testing::Values(
        LineCase{"backup to a quoted folder with blanks", "pilot-xfer -p COM3 -b \"C:\\Pilot backups\\today\\\\\"",
                 " -p COM3 -b \"C:\\Pilot backups\\today\\\\\"", {"-p", "COM3", "-b", "C:\\Pilot backups\\today\\"}},
        LineCase{"list ends in the flag's blank", "pilot-xfer -p COM1 -l ", " -p COM1 -l ", {"-p", "COM1", "-l"}},
        LineCase{"install of several files", "pilot-xfer -p COM2 -i a.prc  b.pdb", " -p COM2 -i a.prc  b.pdb",
                 {"-p", "COM2", "-i", "a.prc", "b.pdb"}},
        LineCase{"a field with cmd's operators, escaped as the transfers write it",
                 escapeForCmd("pilot-xfer -p COM1 -i a & echo INJECTED> x %PATH% 100%%"),
                 " -p COM1 -i a & echo INJECTED> x %PATH% 100%%",
                 {"-p", "COM1", "-i", "a", "&", "echo", "INJECTED>", "x", "%PATH%", "100%%"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return "case" + std::to_string(info.index); });

// The interpreter is given the file's plain name, so what the current directory's path holds
// cannot change the command that starts it.
TEST_F(ShellWin32Test, ACurrentDirectoryWithCmdsOperatorsInItsPathMakesNoDifference)
{
    const std::string odd = inFolder("a & b %OS% c ^ d !e!");
    ASSERT_TRUE(CreateDirectoryA(odd.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(odd.c_str()));
    const std::string line = "pilot-xfer -p COM1 -r C:\\backup";
    {
        ShellWin32 shell(recordReports());
        const std::string path = shell.writeCommandFile(commandFile("4800", line));
        const TaskId task = shell.start(path, "Backup");
        ASSERT_NE(task, 0u);
        Interpreter interpreter(task);
        shell.release(path, task);
        EXPECT_TRUE(pumpUntil([&] { return interpreter.ended() && gone(odd + "\\" + path); }));
    }
    SetCurrentDirectoryA(folder_.c_str());
    RemoveDirectoryA(odd.c_str());
    EXPECT_THAT(records(), testing::ElementsAre(StandInRecord{"4800", " -p COM1 -r C:\\backup", odd,
                                                                              {"-p", "COM1", "-r", "C:\\backup"}}));
}

// The second file's text, read from where the first file ended, is a whole pilot-xfer command of
// its own: an interpreter that read on into text written for another would run it, and log it.
std::string withFragmentAt(std::size_t offset, const std::string& rate, std::string line2)
{
    const std::string fragment = "pilot-xfer -p COM4 -f FRAGMENT";
    const std::size_t before = ("set PILOTRATE=" + rate + "\r\n").size() + line2.size();
    if (offset > before) line2 += std::string(offset - before, ' ');
    return line2 + fragment;
}

TEST_F(ShellWin32Test, OverlappingTransfersEachRunTheirOwnTwoLinesOnly)
{
    ShellWin32 shell(recordReports());
    sleepInStandIn(1500);
    const std::string firstLine = "pilot-xfer -p COM1 -l ";
    const std::string first = commandFile("9600", firstLine);
    const std::string firstPath = shell.writeCommandFile(first);
    const TaskId firstTask = shell.start(firstPath, "List");
    ASSERT_NE(firstTask, 0u);
    Interpreter firstInterpreter(firstTask);
    shell.release(firstPath, firstTask);

    pumpFor(500);  // the first interpreter is in pilot-xfer now, its file read up to its end
    ASSERT_FALSE(firstInterpreter.ended());
    const std::string secondLine = withFragmentAt(first.size(), "57600", "pilot-xfer -p COM2 -i a.prc");
    const std::string second = commandFile("57600", secondLine);
    const std::string secondPath = shell.writeCommandFile(second);
    EXPECT_NE(secondPath, firstPath);
    EXPECT_EQ(contentOf(inFolder(firstPath)), first) << "the running interpreter's text was touched";
    const TaskId secondTask = shell.start(secondPath, "Install");
    ASSERT_NE(secondTask, 0u);
    Interpreter secondInterpreter(secondTask);
    shell.release(secondPath, secondTask);

    EXPECT_TRUE(pumpUntil([&] { return firstInterpreter.ended() && secondInterpreter.ended(); }));
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder(firstPath)) && gone(inFolder(secondPath)); }));
    EXPECT_THAT(records(), UnorderedElementsAre(ran("9600", firstLine), ran("57600", secondLine)));

    // With no interpreter left, the next transfer has the usual file again.
    const std::string thirdPath = shell.writeCommandFile(first);
    EXPECT_EQ(thirdPath, "p$xfer~.bat");
    shell.release(thirdPath, 0);
    EXPECT_TRUE(gone(inFolder(thirdPath)));
}

TEST_F(ShellWin32Test, AnOwnFileNeverReplacesOneThatExists)
{
    ShellWin32 shell(recordReports());
    sleepInStandIn(1500);
    const std::string usersFile = inFolder("p$xfer~.2.bat");
    {
        HANDLE file = CreateFileA(usersFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "mine", 4, &written, nullptr);
        CloseHandle(file);
    }
    const std::string line = "pilot-xfer -p COM1 -P ";
    const std::string firstPath = shell.writeCommandFile(commandFile("2400", line));
    const TaskId firstTask = shell.start(firstPath, "List");
    ASSERT_NE(firstTask, 0u);
    Interpreter firstInterpreter(firstTask);
    shell.release(firstPath, firstTask);

    const std::string secondPath = shell.writeCommandFile(commandFile("4800", line));
    EXPECT_NE(secondPath, firstPath);
    EXPECT_NE(inFolder(secondPath), usersFile);
    shell.release(secondPath, 0);
    EXPECT_TRUE(gone(inFolder(secondPath)));
    EXPECT_EQ(contentOf(usersFile), "mine");
    EXPECT_TRUE(pumpUntil([&] { return firstInterpreter.ended() && gone(inFolder(firstPath)); }));
    EXPECT_EQ(contentOf(usersFile), "mine");
}

TEST_F(ShellWin32Test, AStartThatFailsGivesTaskZeroAndTheFileGoesAtOnce)
{
    const std::string savedComSpec = variable("ComSpec");
    SetEnvironmentVariableA("ComSpec", "C:\\no\\such\\folder\\cmd.exe");
    ShellWin32 shell(recordReports());
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, "Backup");
    SetEnvironmentVariableA("ComSpec", savedComSpec.c_str());
    EXPECT_EQ(task, 0u);
    shell.release(path, task);
    EXPECT_TRUE(gone(inFolder(path)));
}

TEST_F(ShellWin32Test, AFileThatCannotBeWrittenRaisesTheSystemsError)
{
    ShellWin32 shell(recordReports());
    ASSERT_TRUE(CreateDirectoryA(inFolder("p$xfer~.bat").c_str(), nullptr));
    try {
        shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
        ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ERROR_ACCESS_DENIED) << failure.description();
        EXPECT_FALSE(failure.description().empty());
    }
    RemoveDirectoryA(inFolder("p$xfer~.bat").c_str());
}

TEST_F(ShellWin32Test, ExitWhileInterpretersRunLeavesNoFileBehindAndLetsThemFinish)
{
    sleepInStandIn(1000);
    const std::string firstLine = "pilot-xfer -p COM1 -b C:\\backup";
    const std::string secondLine = "pilot-xfer -p COM1 -r C:\\backup";
    std::string firstPath, secondPath;
    std::unique_ptr<Interpreter> firstInterpreter, secondInterpreter;
    {
        ShellWin32 shell(recordReports());
        firstPath = shell.writeCommandFile(commandFile("38400", firstLine));
        const TaskId firstTask = shell.start(firstPath, "List");
        ASSERT_NE(firstTask, 0u);
        firstInterpreter = std::make_unique<Interpreter>(firstTask);
        shell.release(firstPath, firstTask);
        secondPath = shell.writeCommandFile(commandFile("38400", secondLine));
        const TaskId secondTask = shell.start(secondPath, "Install");
        ASSERT_NE(secondTask, 0u);
        secondInterpreter = std::make_unique<Interpreter>(secondTask);
        shell.release(secondPath, secondTask);
    }
    EXPECT_TRUE(pumpUntil([&] { return firstInterpreter->ended() && secondInterpreter->ended(); }));
    EXPECT_TRUE(gone(inFolder(firstPath)));
    EXPECT_TRUE(gone(inFolder(secondPath)));
    EXPECT_THAT(records(), UnorderedElementsAre(ran("38400", firstLine), ran("38400", secondLine)));
}

HWND consoleOf(TaskId task)
{
    HWND window = nullptr;
    for (int i = 0; i < 100 && !window; ++i) {
        if (AttachConsole(task)) {
            window = GetConsoleWindow();
            FreeConsole();
        }
        if (!window) Sleep(10);
    }
    return window;
}

// A window of the test's own takes the focus first, so that the console has to be brought back.
class ForegroundWindow {
public:
    ForegroundWindow()
        : window_(CreateWindowExA(0, "STATIC", "other window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr))
    {
    }
    ~ForegroundWindow() { DestroyWindow(window_); }
    ForegroundWindow(const ForegroundWindow&) = delete;
    ForegroundWindow& operator=(const ForegroundWindow&) = delete;

    void takeFocus()
    {
        SetForegroundWindow(window_);
        pumpFor(100);
    }
    HWND handle() const { return window_; }

private:
    HWND window_;
};

TEST_F(ShellWin32Test, ActivationBringsTheTasksConsoleToTheFrontAlsoFromMinimized)
{
    ShellWin32 shell(recordReports());
    sleepInStandIn(3000);
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, "Backup");
    ASSERT_NE(task, 0u);
    Interpreter interpreter(task);
    const HWND console = consoleOf(task);
    ASSERT_NE(console, nullptr);

    ForegroundWindow other;
    other.takeFocus();
    ASSERT_EQ(GetForegroundWindow(), other.handle());
    shell.activate(task);
    EXPECT_TRUE(pumpUntil([&] { return GetForegroundWindow() == console; }, 2000));

    ShowWindow(console, SW_MINIMIZE);
    other.takeFocus();
    shell.activate(task);
    EXPECT_TRUE(pumpUntil([&] { return GetForegroundWindow() == console && !IsIconic(console); }, 2000));

    shell.release(path, task);
    EXPECT_TRUE(pumpUntil([&] { return interpreter.ended() && gone(inFolder(path)); }));
}

TEST_F(ShellWin32Test, ActivatingATaskWithoutAWindowReturnsSoon)
{
    ShellWin32 shell(recordReports());
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, "Backup");
    ASSERT_NE(task, 0u);
    Interpreter interpreter(task);
    shell.release(path, task);
    ASSERT_TRUE(pumpUntil([&] { return interpreter.ended(); }));

    for (TaskId absent : {task, TaskId{0xFFFFFFF0u}}) {
        const ULONGLONG before = GetTickCount64();
        EXPECT_NO_THROW(shell.activate(absent));
        EXPECT_LT(GetTickCount64() - before, 1000u) << "task " << absent;
    }
}

}  // namespace
