// The Win32 shell against the real command interpreter, with the stand-in pilot-xfer first on the
// search path: what each interpreter runs, and when its command file goes.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "environment.h"
#include "failure.h"
#include "in_folder.h"
#include "process_tree.h"
#include "shell_test_support.h"
#include "shell_win32.h"
#include "stand_in_log.h"
#include "temp_folder.h"
#include "transfers.h"
#include "wait.h"
#include "form_fields.h"

namespace {

using testing::UnorderedElementsAre;

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gone for good: not even kept delete-pending by an interpreter that still has it open.
bool gone(const std::string& path)
{
    return !exists(path) && GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Handles every message already waiting, and those they bring about, until none is left: what an
// event already seen would still cause has happened by then.
void pumpPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// True once the interpreter has started the stand-in, so has read its file's pilot-xfer line.
bool runsStandIn(TaskId interpreter)
{
    return runsChild(interpreter, "pilot-xfer.exe");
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
        savedPath_ = ansiVariable("PATH");
        folder_ = ansiCurrentDirectory();
        log_ = folder_ + "\\stand-in.log";
        SetEnvironmentVariableA("PATH", (standInFolder() + ";" + savedPath_).c_str());
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", log_.c_str());
        SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", nullptr);
    }

    void TearDown() override
    {
        releaseStandIns();
        SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", nullptr);
        SetEnvironmentVariableA("PATH", savedPath_.c_str());
    }

    // Stand-ins started from now on wait until released, so their interpreters run on until then.
    void holdStandIns() const { SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", holdName_.c_str()); }
    static void holdNoMoreStandIns() { SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", nullptr); }
    void releaseStandIns() const { SetEvent(hold_.get()); }
    static void standInExits(int status) { SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", std::to_string(status).c_str()); }
    // pilot-xfer is then found nowhere: not in the folder, not on the search path.
    void withoutStandIn() const { SetEnvironmentVariableA("PATH", savedPath_.c_str()); }

    // A command file written, started and released as a transfer does, with the interpreter opened
    // at once so that even a quick one's end is seen.
    struct Run {
        std::string path;
        TaskId task = 0;
        std::unique_ptr<Interpreter> interpreter;
    };
    static Run runLine(ShellWin32& shell, const std::string& line2, const std::string& operation)
    {
        Run run;
        run.path = shell.writeCommandFile(commandFile("9600", line2));
        run.task = shell.start(run.path, {operation});
        EXPECT_NE(run.task, 0u) << "nothing started";
        run.interpreter = std::make_unique<Interpreter>(run.task);
        shell.release(run.path, run.task);
        return run;
    }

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

    TempFolder temp_{"shell"};
    InFolder inFolder_{temp_.path()};
    std::string folder_;
    std::string log_;
    std::vector<std::string> reported_;

private:
    std::string savedPath_;
    static inline int holds_ = 0;
    std::string holdName_ = "DovraStandInHold-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(++holds_);
    std::unique_ptr<void, decltype(&CloseHandle)> hold_{CreateEventA(nullptr, TRUE, FALSE, holdName_.c_str()),
                                                        &CloseHandle};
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
    holdStandIns();
    const std::string path = shell.writeCommandFile(content);
    EXPECT_EQ(path, "p$xfer~.bat");
    EXPECT_EQ(fileBytes(inFolder(path)), content) << GetParam().what;

    const TaskId task = shell.start(path, {"Backup"});
    ASSERT_NE(task, 0u);
    Interpreter interpreter(task);
    shell.release(path, task);
    EXPECT_TRUE(exists(inFolder(path))) << "deleted before the interpreter could read it";
    releaseStandIns();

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
    const std::string line = "pilot-xfer -p COM1 -r C:\\backup";
    {
        const InFolder inOdd(odd);
        ShellWin32 shell(recordReports());
        const std::string path = shell.writeCommandFile(commandFile("4800", line));
        const TaskId task = shell.start(path, {"Backup"});
        ASSERT_NE(task, 0u);
        Interpreter interpreter(task);
        shell.release(path, task);
        EXPECT_TRUE(pumpUntil([&] { return interpreter.ended() && gone(odd + "\\" + path); }));
    }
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
    holdStandIns();
    const std::string firstLine = "pilot-xfer -p COM1 -l ";
    const std::string first = commandFile("9600", firstLine);
    const std::string firstPath = shell.writeCommandFile(first);
    const TaskId firstTask = shell.start(firstPath, {"List"});
    ASSERT_NE(firstTask, 0u);
    Interpreter firstInterpreter(firstTask);
    shell.release(firstPath, firstTask);

    ASSERT_TRUE(pumpUntil([&] { return runsStandIn(firstTask); })) << "the first interpreter started no pilot-xfer";
    ASSERT_FALSE(firstInterpreter.ended());
    const std::string secondLine = withFragmentAt(first.size(), "57600", "pilot-xfer -p COM2 -i a.prc");
    const std::string second = commandFile("57600", secondLine);
    const std::string secondPath = shell.writeCommandFile(second);
    EXPECT_NE(secondPath, firstPath);
    EXPECT_EQ(fileBytes(inFolder(firstPath)), first) << "the running interpreter's text was touched";
    const TaskId secondTask = shell.start(secondPath, {"Install"});
    ASSERT_NE(secondTask, 0u);
    Interpreter secondInterpreter(secondTask);
    shell.release(secondPath, secondTask);
    ASSERT_TRUE(pumpUntil([&] { return runsStandIn(secondTask); })) << "the second interpreter started no pilot-xfer";
    releaseStandIns();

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
    holdStandIns();
    const std::string usersFile = inFolder("p$xfer~.2.bat");
    putFile(usersFile, "mine", CREATE_NEW);
    const std::string line = "pilot-xfer -p COM1 -P ";
    const std::string firstPath = shell.writeCommandFile(commandFile("2400", line));
    const TaskId firstTask = shell.start(firstPath, {"List"});
    ASSERT_NE(firstTask, 0u);
    Interpreter firstInterpreter(firstTask);
    shell.release(firstPath, firstTask);

    const std::string secondPath = shell.writeCommandFile(commandFile("4800", line));
    EXPECT_NE(secondPath, firstPath);
    EXPECT_NE(inFolder(secondPath), usersFile);
    shell.release(secondPath, 0);
    EXPECT_TRUE(gone(inFolder(secondPath)));
    EXPECT_EQ(fileBytes(usersFile), "mine");
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return firstInterpreter.ended() && gone(inFolder(firstPath)); }));
    EXPECT_EQ(fileBytes(usersFile), "mine");
}

TEST_F(ShellWin32Test, AStartThatFailsGivesTaskZeroAndTheFileGoesAtOnce)
{
    const std::string savedComSpec = ansiVariable("ComSpec");
    SetEnvironmentVariableA("ComSpec", "C:\\no\\such\\folder\\cmd.exe");
    ShellWin32 shell(recordReports());
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, {"Backup"});
    SetEnvironmentVariableA("ComSpec", savedComSpec.c_str());
    EXPECT_EQ(task, 0u);
    shell.release(path, task);
    EXPECT_TRUE(gone(inFolder(path)));
}

TEST_F(ShellWin32Test, AFileThatCannotBeWrittenRaisesTheSystemsErrorWithItsNameAndFolder)
{
    ShellWin32 shell(recordReports());
    ASSERT_TRUE(CreateDirectoryA(inFolder("p$xfer~.bat").c_str(), nullptr));
    try {
        shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
        ADD_FAILURE() << "no failure raised";
    } catch (const CommandFileFailure& failure) {
        EXPECT_EQ(failure.number(), ERROR_ACCESS_DENIED) << failure.description();
        EXPECT_FALSE(failure.description().empty());
        EXPECT_EQ(failure.name(), "p$xfer~.bat");
        EXPECT_EQ(failure.folder(), folder_);
    }
    RemoveDirectoryA(inFolder("p$xfer~.bat").c_str());
}

TEST_F(ShellWin32Test, ExitWhileInterpretersRunLeavesNoFileBehindAndLetsThemFinish)
{
    holdStandIns();
    const std::string firstLine = "pilot-xfer -p COM1 -b C:\\backup";
    const std::string secondLine = "pilot-xfer -p COM1 -r C:\\backup";
    std::string firstPath, secondPath;
    std::unique_ptr<Interpreter> firstInterpreter, secondInterpreter;
    {
        ShellWin32 shell(recordReports());
        firstPath = shell.writeCommandFile(commandFile("38400", firstLine));
        const TaskId firstTask = shell.start(firstPath, {"List"});
        ASSERT_NE(firstTask, 0u);
        firstInterpreter = std::make_unique<Interpreter>(firstTask);
        shell.release(firstPath, firstTask);
        secondPath = shell.writeCommandFile(commandFile("38400", secondLine));
        const TaskId secondTask = shell.start(secondPath, {"Install"});
        ASSERT_NE(secondTask, 0u);
        secondInterpreter = std::make_unique<Interpreter>(secondTask);
        shell.release(secondPath, secondTask);
    }
    releaseStandIns();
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
        pumpPending();
    }
    HWND handle() const { return window_; }

private:
    HWND window_;
};

TEST_F(ShellWin32Test, ActivationBringsTheTasksConsoleToTheFrontAlsoFromMinimized)
{
    ShellWin32 shell(recordReports());
    holdStandIns();
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, {"Backup"});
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

    releaseStandIns();
    shell.release(path, task);
    EXPECT_TRUE(pumpUntil([&] { return interpreter.ended() && gone(inFolder(path)); }));
}

TEST_F(ShellWin32Test, ActivatingATaskWithoutAWindowReturnsSoon)
{
    ShellWin32 shell(recordReports());
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, {"Backup"});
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

// A variable of the test's, gone again at the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const std::string& name, const std::string& value) : name_(name), old_(ansiVariable(name.c_str()))
    {
        SetEnvironmentVariableA(name_.c_str(), value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableA(name_.c_str(), old_.empty() ? nullptr : old_.c_str()); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::string old_;
};

using Handler = void (*)(Form&, int16_t);

struct TransferCase {
    const char* what;
    Handler handler;
    std::map<TextField, std::string> texts;
    std::map<std::string, std::string> environment;
    bool excluding;
    std::vector<std::string> argv;  // what pilot-xfer's C runtime makes of its command line
};

void PrintTo(const TransferCase& c, std::ostream* out) { *out << c.what; }

// The transfers' own line through the real shell and the real interpreter.
class ThroughTheInterpreter : public ShellWin32Test, public testing::WithParamInterface<TransferCase> {};

TEST_P(ThroughTheInterpreter, EachFolderIsOneArgumentAndOperatorsArriveAsCharacters)
{
    const TransferCase& c = GetParam();
    std::vector<std::unique_ptr<ScopedVariable>> variables;
    for (const auto& [name, value] : c.environment) variables.push_back(std::make_unique<ScopedVariable>(name, value));
    ShellWin32 shell(recordReports());
    ShellForm rig(shell);
    for (const auto& [field, text] : c.texts) rig.fields.setText(field, text);
    rig.fields.setState(CheckBox::EXCLUDE, c.excluding ? 1 : 0);

    c.handler(rig.form, 0);

    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{});
    ASSERT_TRUE(pumpUntil([&] { return !records().empty(); })) << "pilot-xfer never ran";
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder("p$xfer~.bat")); }));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].argv, c.argv) << "received [" << records()[0].arguments << "]";
    EXPECT_FALSE(exists(inFolder("x"))) << "a second command ran";
    EXPECT_EQ(reported_, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, ThroughTheInterpreter,
    testing::Values(
        TransferCase{"folder with blanks and a backslash left at the end", Backup_Click,
                     {{TextField::BDIR, " C:\\My Backups\\\\ "}}, {}, false,
                     {"-p", "COM1", "-b", "C:\\My Backups\\"}},
        TransferCase{"folder with blanks and operators", Restore_Click,
                     {{TextField::BDIR, "C:\\Tom & Jerry\\a|b <c> ^d %e%"}}, {}, false,
                     {"-p", "COM1", "-r", "C:\\Tom & Jerry\\a|b <c> ^d %e%"}},
        TransferCase{"variable whose value holds blanks and an ampersand", Update_Click,
                     {{TextField::BDIR, "%DOVRA_TEST_ROOT%\\Pilot"}}, {{"DOVRA_TEST_ROOT", "C:\\Users\\Tom & Jerry"}},
                     false, {"-p", "COM1", "-u", "C:\\Users\\Tom & Jerry\\Pilot"}},
        TransferCase{"exclude list with blanks", Sync_Click,
                     {{TextField::FNAME, "C:\\my lists\\skip.txt"}, {TextField::BDIR, "C:\\bk"}}, {}, true,
                     {"-p", "COM1", "-e", "C:\\my lists\\skip.txt", "-s", "C:\\bk"}},
        TransferCase{"variable whose value holds a quote", Install_Click, {{TextField::FNAME, "%DOVRA_TEST_Q% & b\" & c"}},
                     {{"DOVRA_TEST_Q", "\"a"}}, false, {"-p", "COM1", "-i", "a & b", "&", "c"}},
        TransferCase{"variable whose value would start a second command", Delete_Click,
                     {{TextField::DBNAME, "%DOVRA_TEST_EVIL%"}}, {{"DOVRA_TEST_EVIL", "a & echo INJECTED> x | y"}},
                     false, {"-p", "COM1", "-d", "a", "&", "echo", "INJECTED>", "x", "|", "y"}},
        TransferCase{"percent signs: a value's, a typed pair, an unknown variable", Fetch_Click,
                     {{TextField::DBNAME, "%DOVRA_TEST_P% 50%% %DOVRA_NO_SUCH%"}}, {{"DOVRA_TEST_P", "100%PATH%"}},
                     false, {"-p", "COM1", "-f", "100%PATH%", "50%%", "%DOVRA_NO_SUCH%"}}),
    [](const testing::TestParamInfo<TransferCase>& info) { return "case" + std::to_string(info.index); });

// The expected folder is the test's own, known only once it runs.
TEST_F(ShellWin32Test, CdAndPilotRateExpandToTheWorkingFolderAndTheSpeed)
{
    ShellWin32 shell(recordReports());
    ShellForm rig(shell);
    rig.fields.setSelected(OptionGroup::SPEED, 4, true);
    rig.fields.setText(TextField::BDIR, "%CD%\\sub dir %PILOTRATE%");
    Sync_Click(rig.form, 0);
    ASSERT_TRUE(pumpUntil([&] { return !records().empty(); })) << "pilot-xfer never ran";
    EXPECT_EQ(records()[0].argv, (std::vector<std::string>{"-p", "COM1", "-s", folder_ + "\\sub dir 38400"}));
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder("p$xfer~.bat")); }));
}

TEST(InterpreterCommandLine, RunsOnlyTheFileWithoutDelayedExpansionAndQuotesItsName)
{
    EXPECT_EQ(interpreterCommandLine(L"C:\\windows\\system32\\cmd.exe", L"p$xfer~.2.bat"),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /v:off /s /c \"\"p$xfer~.2.bat\"\"");
}

// Wine's cmd ignores AutoRun and DelayedExpansion, so the switches are seen by an interpreter that
// records what it was given: the stand-in.
TEST_F(ShellWin32Test, TheInterpreterIsGivenThatCommandLine)
{
    ScopedVariable comSpec("ComSpec", standInFolder() + "\\pilot-xfer.exe");
    ShellWin32 shell(recordReports());
    const Run run = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    ASSERT_TRUE(pumpUntil([&] { return !records().empty() && run.interpreter->ended(); }));
    EXPECT_EQ(records()[0].arguments, " /d /v:off /s /c \"\"p$xfer~.bat\"\"");
}

struct RunEnd {
    const char* what;
    std::optional<int> status;  // nothing: there is no pilot-xfer to find
    std::vector<std::string> reports;
};

void PrintTo(const RunEnd& c, std::ostream* out) { *out << c.what; }

class RunEnds : public ShellWin32Test, public testing::WithParamInterface<RunEnd> {};

TEST_P(RunEnds, AreReportedWhenTheStatusIsNotZero)
{
    if (GetParam().status)
        standInExits(*GetParam().status);
    else
        withoutStandIn();
    ShellWin32 shell(recordReports());
    const Run run = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended() && gone(inFolder(run.path)); }));
    pumpPending();
    EXPECT_EQ(reported_, GetParam().reports);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RunEnds,
    testing::Values(RunEnd{"success", 0, {}},
                    RunEnd{"status 3", 3, {"Backup failed: pilot-xfer ended with status 3."}},
                    RunEnd{"no pilot-xfer", std::nullopt,
                           {"Backup failed: pilot-xfer was not found. It is looked for in the current folder, then on "
                            "the PATH."}}),
    [](const testing::TestParamInfo<RunEnd>& info) { return "case" + std::to_string(info.index); });

// Each report is a modal box whose loop runs on: the next one waits until it has been closed.
TEST_F(ShellWin32Test, SeveralFailedRunsAreReportedOneAtATimeInTurn)
{
    standInExits(3);
    std::vector<std::string> calls;
    int depth = 0;
    int deepest = 0;
    Run second;
    ShellWin32 shell([&](const std::string& message) {
        deepest = std::max(deepest, ++depth);
        calls.push_back(message);
        // As a box's loop would, this one runs on until the shell has handled the second end.
        if (calls.size() == 1) {
            releaseStandIns();
            pumpUntil([&] { return second.interpreter && second.interpreter->ended() && gone(inFolder(second.path)); });
        }
        pumpPending();
        --depth;
    });
    const Run first = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    holdStandIns();
    second = runLine(shell, "pilot-xfer -p COM1 -r C:\\backup", "Restore");

    EXPECT_TRUE(pumpUntil([&] { return calls.size() == 2; })) << calls.size() << " reports";
    pumpPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"Backup failed: pilot-xfer ended with status 3.",
                                               "Restore failed: pilot-xfer ended with status 3."}));
    EXPECT_EQ(deepest, 1) << "a report was made while another one's call ran";
}

TEST_F(ShellWin32Test, NoReportAfterTheShellIsGone)
{
    standInExits(3);
    holdStandIns();
    bool reported = false;
    Run run;
    {
        ShellWin32 shell([&](const std::string&) { reported = true; });
        run = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    }
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended(); }));
    pumpPending();
    EXPECT_FALSE(reported);
    EXPECT_EQ(records().size(), 1u);
}

// Pumps as a modal loop does once it has seen WM_QUIT: it posts it again for the loop around it.
// (PeekMessage returns WM_QUIT whatever the filter.) True when done came about in the time.
bool pumpKeepingQuitUntil(const std::function<bool()>& done)
{
    const ULONGLONG deadline = GetTickCount64() + patience;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        MSG message;
        bool quit = false;
        while (!quit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                quit = true;
            else
                DispatchMessageA(&message);
        }
        if (quit) PostQuitMessage(0);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

TEST_F(ShellWin32Test, NoReportOnceTheThreadIsToQuit)
{
    standInExits(3);
    ShellWin32 shell(recordReports());
    const Run run = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    // Not pumped meanwhile, so that the end is handled only once the thread is to quit.
    ASSERT_TRUE(waitFor([&] { return run.interpreter->ended(); }));
    PostQuitMessage(0);
    EXPECT_TRUE(pumpKeepingQuitUntil([&] { return gone(inFolder(run.path)); })) << "the end was never handled";
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(reported_, std::vector<std::string>{});
}

TEST_F(ShellWin32Test, AnotherInstanceTakesANameOfItsOwnWhileTheSharedOneIsRead)
{
    holdStandIns();
    ShellWin32 first(recordReports());
    ShellWin32 second(recordReports());
    const std::string firstLine = "pilot-xfer -p COM1 -b C:\\first";
    const std::string secondLine = "pilot-xfer -p COM2 -d Second";
    const Run firstRun = runLine(first, firstLine, "Backup");
    EXPECT_EQ(firstRun.path, "p$xfer~.bat");
    const Run secondRun = runLine(second, secondLine, "Delete");
    EXPECT_NE(secondRun.path, firstRun.path);
    EXPECT_EQ(fileBytes(inFolder(firstRun.path)), commandFile("9600", firstLine)) << "the running one's text was touched";
    releaseStandIns();

    EXPECT_TRUE(pumpUntil([&] { return firstRun.interpreter->ended() && secondRun.interpreter->ended(); }));
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder(firstRun.path)) && gone(inFolder(secondRun.path)); }));
    EXPECT_THAT(records(), UnorderedElementsAre(ran("9600", firstLine), ran("9600", secondLine)));
}

// As when an instance is killed: its own hold on the name is gone, its interpreter's is not.
TEST_F(ShellWin32Test, TheClaimLastsWhileTheInterpreterRunsAfterItsInstanceIsGone)
{
    holdStandIns();
    const std::string firstLine = "pilot-xfer -p COM1 -b C:\\first";
    Run firstRun;
    {
        ShellWin32 first(recordReports());
        firstRun = runLine(first, firstLine, "Backup");
    }
    ASSERT_FALSE(firstRun.interpreter->ended());
    holdNoMoreStandIns();
    ShellWin32 second(recordReports());
    const std::string secondLine = "pilot-xfer -p COM2 -d Second";
    const Run secondRun = runLine(second, secondLine, "Delete");
    EXPECT_NE(secondRun.path, "p$xfer~.bat");
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return firstRun.interpreter->ended() && secondRun.interpreter->ended(); }));
    EXPECT_THAT(records(), UnorderedElementsAre(ran("9600", firstLine), ran("9600", secondLine)));

    // With no interpreter left, the shared name is free again.
    const std::string thirdPath = second.writeCommandFile(commandFile("9600", firstLine));
    EXPECT_EQ(thirdPath, "p$xfer~.bat");
    second.release(thirdPath, 0);
}

// Windows' cmd, unlike Wine's, does not keep the file open, so only the claim tells that the name is
// still read. The stand-in as the interpreter stands for it: it holds no file.
TEST_F(ShellWin32Test, TheClaimHoldsForAnInterpreterThatKeepsNoFileOpen)
{
    ScopedVariable comSpec("ComSpec", standInFolder() + "\\pilot-xfer.exe");
    holdStandIns();
    Run firstRun;
    {
        ShellWin32 first(recordReports());
        firstRun = runLine(first, "pilot-xfer -p COM1 -b C:\\first", "Backup");
    }
    ASSERT_FALSE(firstRun.interpreter->ended());
    ASSERT_TRUE(gone(inFolder("p$xfer~.bat")));
    ShellWin32 second(recordReports());
    const std::string secondPath = second.writeCommandFile(commandFile("9600", "pilot-xfer -p COM2 -d Second"));
    EXPECT_NE(secondPath, "p$xfer~.bat");
    second.release(secondPath, 0);
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return firstRun.interpreter->ended(); }));
    const std::string thirdPath = second.writeCommandFile(commandFile("9600", "pilot-xfer -p COM2 -d Third"));
    EXPECT_EQ(thirdPath, "p$xfer~.bat") << "the claim outlived its interpreter";
    second.release(thirdPath, 0);
}

// A console's event reaches the program on a thread of its own, which runs the handlers in turn, the
// last one set first. One of the test's, set last, tells which thread that is, so that the test can
// wait until every handler has run.
class ConsoleEventThread {
public:
    ConsoleEventThread() { SetConsoleCtrlHandler(seen, TRUE); }
    ~ConsoleEventThread()
    {
        SetConsoleCtrlHandler(seen, FALSE);
        if (thread_) CloseHandle(thread_);
    }
    ConsoleEventThread(const ConsoleEventThread&) = delete;
    ConsoleEventThread& operator=(const ConsoleEventThread&) = delete;

    // True once an event's thread has run every handler and ended.
    bool ran() const
    {
        return waitFor([] { return thread_ != nullptr; }) && WaitForSingleObject(thread_, patience) == WAIT_OBJECT_0;
    }

private:
    static BOOL WINAPI seen(DWORD)
    {
        if (!thread_) thread_ = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
        return FALSE;  // on to the next handler
    }

    static inline std::atomic<HANDLE> thread_ = nullptr;
};

// While the shell finds a console's window it is attached to that console, whose Ctrl+C and
// Ctrl+Break reach it then: they must not end the program.
TEST_F(ShellWin32Test, ConsoleEventsWhileAttachedLeaveTheProgramRunning)
{
    holdStandIns();
    ShellWin32 shell(recordReports());
    const Run run = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    shell.activate(run.task);
    ASSERT_TRUE(AttachConsole(run.task)) << "error " << GetLastError();
    {
        const ConsoleEventThread event;
        // Wine delivers Ctrl+C only: its GenerateConsoleCtrlEvent refuses Ctrl+Break.
        EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "error " << GetLastError();
        EXPECT_TRUE(event.ran()) << "the event never reached the program";
    }
    FreeConsole();
    releaseStandIns();
    // Still here. The interpreter may have been stopped by the events; it goes either way.
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, run.task);
    if (!pumpUntil([&] { return run.interpreter->ended(); }, 5000) && process) TerminateProcess(process, 1);
    if (process) CloseHandle(process);
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended(); }));
}

}  // namespace
