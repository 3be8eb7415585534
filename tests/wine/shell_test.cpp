// The Win32 shell against the real command interpreter in the console of Dovra.exe, with the
// stand-in pilot-xfer first on the search path: what each interpreter runs, when its command file
// goes, and what each ended transfer brings back.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "code_page.h"
#include "console_keys.h"
#include "environment.h"
#include "failure.h"
#include "form_fields.h"
#include "host_link.h"
#include "host_path.h"
#include "in_folder.h"
#include "process_tree.h"
#include "shell_test_support.h"
#include "shell_win32.h"
#include "stand_in_hold.h"
#include "stand_in_log.h"
#include "temp_folder.h"
#include "process_end_watch.h"
#include "transfer_console.h"
#include "transfers.h"
#include "wait.h"

namespace {

using testing::UnorderedElementsAre;

// A start on COM1 at 9600 of which only the operation matters.
TransferStart transferOf(const char* operation)
{
    TransferStart start;
    start.operation = operation;
    return start;
}

// A folder counts as existing as well as a file. A false result only says that the attributes
// could not be read, for whatever reason, so the error code is needed to tell the reasons apart.
bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gone for good: not even kept delete-pending by an interpreter that still has it open.
bool gone(const std::string& path)
{
    // The order matters: GetLastError speaks of the attribute call only because exists() has just
    // failed. A delete-pending file fails there too, but with ERROR_ACCESS_DENIED, and so does not
    // count as gone; neither does a path whose folder is missing, which gives
    // ERROR_PATH_NOT_FOUND.
    return !exists(path) && GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Handles every message already waiting, and those they bring about, until none is left: what an
// event already seen would still cause has happened by then.
void pumpPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// True once the transfer has started the stand-in, so its interpreter has read the pilot-xfer line.
bool runsStandIn(TaskId transfer)
{
    const std::vector<PROCESSENTRY32> started = descendantsOf(transfer);
    return std::any_of(started.begin(), started.end(),
                       [](const PROCESSENTRY32& each) { return lstrcmpiA(each.szExeFile, "pilot-xfer.exe") == 0; });
}

// Dovra.exe owns each transfer's console.
const std::wstring dovraExe = widen(windows_path(DOVRA_EXE));

// Opened at once after the start, so that the end of even a quick interpreter is seen. The task is
// the console's owner, which ends once its interpreter has.
class Interpreter {
public:
    // SYNCHRONIZE is all that waiting needs. While the handle is open, Windows keeps the process
    // object and does not give its id to another process, so a task number stays unambiguous for
    // as long as its Interpreter lives.
    explicit Interpreter(TaskId task) : process_(OpenProcess(SYNCHRONIZE, FALSE, task)) {}
    ~Interpreter()
    {
        if (process_) CloseHandle(process_);
    }
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    bool ended() const { return !process_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    bool opened() const { return process_ != nullptr; }
    // Blocks the thread, its messages too.
    bool waitForEnd(DWORD limitMs) const { return process_ && WaitForSingleObject(process_, limitMs) == WAIT_OBJECT_0; }

private:
    HANDLE process_;
};

// Builds the text the tests hand to the shell: two lines, each ended by CR LF. For "9600" and
// "pilot-xfer -p COM1 -l " that is "set PILOTRATE=9600", CR LF, the command with its final blank,
// CR LF. Blanks at the end of line2 are kept, since the tests compare bytes.
std::string commandFile(const std::string& rate, const std::string& line2)
{
    return "set PILOTRATE=" + rate + "\r\n" + line2 + "\r\n";
}

// Each test runs in a folder of its own, with the stand-in first on the search path and logging
// there. The test program has no console, as the window program has none.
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
        SetEnvironmentVariableA("DOVRA_STAND_IN_SLEEP_MS", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_OUTPUT", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_PACE_MS", nullptr);
        savedAppData_ = ansiVariable("LOCALAPPDATA");
        CreateDirectoryA(temp_.file("appdata").c_str(), nullptr);
        SetEnvironmentVariableA("LOCALAPPDATA", temp_.file("appdata").c_str());
    }

    void TearDown() override
    {
        releaseStandIns();
        SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_OUTPUT", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_SLEEP_MS", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_PACE_MS", nullptr);
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", nullptr);
        SetEnvironmentVariableA("PATH", savedPath_.c_str());
        SetEnvironmentVariableA("LOCALAPPDATA", savedAppData_.empty() ? nullptr : savedAppData_.c_str());
    }

    static void sleepInStandIn(DWORD ms) { SetEnvironmentVariableA("DOVRA_STAND_IN_SLEEP_MS", std::to_string(ms).c_str()); }
    // Stand-ins started from now on wait until released, so their transfers run on until then.
    void holdStandIns() const { SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", hold_.name().c_str()); }
    static void holdNoMoreStandIns() { SetEnvironmentVariableA("DOVRA_STAND_IN_HOLD", nullptr); }
    void releaseStandIns() const { hold_.release(); }
    static void standInExits(int status) { SetEnvironmentVariableA("DOVRA_STAND_IN_EXIT", std::to_string(status).c_str()); }
    // pilot-xfer is then found nowhere: not in the folder, not on the search path.
    void withoutStandIn() const { SetEnvironmentVariableA("PATH", savedPath_.c_str()); }
    // The stand-in prints exactly these bytes, from a file of this name.
    void standInPrints(const std::string& bytes, const std::string& name = "stand-in output") const
    {
        const std::string file = temp_.file(name);
        putFile(file, bytes, CREATE_ALWAYS);
        SetEnvironmentVariableA("DOVRA_STAND_IN_OUTPUT", file.c_str());
    }
    // It prints a line a write, this long after the last.
    static void standInPaces(const char* paceMs) { SetEnvironmentVariableA("DOVRA_STAND_IN_PACE_MS", paceMs); }

    // A command file written, started and released as a transfer does, with the interpreter opened
    // at once so that even a quick one's end is seen.
    struct Run {
        std::string path;
        // 0 means that nothing was started.
        TaskId task = 0;
        std::unique_ptr<Interpreter> interpreter;
    };
    static Run runLine(ShellWin32& shell, const std::string& line2, const std::string& operation)
    {
        Run run;
        run.path = shell.writeCommandFile(commandFile("9600", line2));
        run.task = shell.start(run.path, {operation, 1, 9600, line2, "Dovra: " + operation + " on COM1"});
        EXPECT_NE(run.task, 0u) << "nothing started";
        run.interpreter = std::make_unique<Interpreter>(run.task);
        shell.release(run.path, run.task);
        return run;
    }

    ShellWin32::EndedTransferReport recordReports()
    {
        return [this](const EndedTransfer& ended) { reported_.push_back(ended); };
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
    // The log file of the consoles' owners, which the test's LOCALAPPDATA names.
    std::string logFile() const { return temp_.file("appdata") + "\\Dovra\\Dovra.log"; }

    TempFolder temp_{"shell"};
    InFolder inFolder_{temp_.path()};
    std::string folder_;
    std::string log_;
    std::vector<EndedTransfer> reported_;

private:
    std::string savedPath_;
    std::string savedAppData_;
    StandInHold hold_;
};

// One command line in three forms: as written to the file, as the interpreter hands it on, and as
// the C runtime splits it. They differ where escapes, quotes or double blanks are involved.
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
    ShellWin32 shell(recordReports(), dovraExe);
    holdStandIns();
    const std::string path = shell.writeCommandFile(content);
    EXPECT_EQ(path, "p$xfer~.bat");
    EXPECT_EQ(fileBytes(inFolder(path)), content) << GetParam().what;

    const TaskId task = shell.start(path, transferOf("Backup"));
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

// What the cases turn on: two backslashes before a closing quote reach the program as one, with
// the quote still closing the argument. A double blank stays in the received text but adds no
// argument. Escaped operators arrive as plain characters, and since only blanks split them,
// "INJECTED>" is one argument.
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
        ShellWin32 shell(recordReports(), dovraExe);
        const std::string path = shell.writeCommandFile(commandFile("4800", line));
        const TaskId task = shell.start(path, transferOf("Backup"));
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
    ShellWin32 shell(recordReports(), dovraExe);
    holdStandIns();
    const std::string firstLine = "pilot-xfer -p COM1 -l ";
    const std::string first = commandFile("9600", firstLine);
    const std::string firstPath = shell.writeCommandFile(first);
    const TaskId firstTask = shell.start(firstPath, transferOf("List"));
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
    const TaskId secondTask = shell.start(secondPath, transferOf("Install"));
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

// A killed instance leaves numbered files that no claim holds: the next write in the folder removes
// them, and takes a numbered name over while it is free. Only the program's own names go, and no
// name that a link has, nor one that a running transfer holds.
TEST_F(ShellWin32Test, NumberedFilesThatNoClaimHoldsAreTakenOverAndRemoved)
{
    const std::string victim = inFolder("victim.txt");
    putFile(victim, "precious");
    for (const char* stale : {"p$xfer~.2.bat", "p$xfer~.7.bat", "p$xfer~.1001.bat"}) putFile(inFolder(stale), "stale");
    for (const char* other : {"p$xfer~.02.bat", "p$xfer~.x.bat", "p$xfer~.1002.bat"}) putFile(inFolder(other), "mine");
    const HostSymlink link("victim.txt", inFolder("p$xfer~.3.bat"));

    ShellWin32 first(recordReports(), dovraExe);
    ShellWin32 second(recordReports(), dovraExe);
    ShellWin32 third(recordReports(), dovraExe);
    const std::string firstPath = first.writeCommandFile(commandFile("2400", "pilot-xfer -p COM1 -l "));
    EXPECT_EQ(firstPath, "p$xfer~.bat");
    for (const char* stale : {"p$xfer~.2.bat", "p$xfer~.7.bat", "p$xfer~.1001.bat"})
        EXPECT_TRUE(gone(inFolder(stale))) << stale << " was left";
    const std::string secondContent = commandFile("4800", "pilot-xfer -p COM1 -P ");
    putFile(inFolder("p$xfer~.2.bat"), "stale");
    const std::string secondPath = second.writeCommandFile(secondContent);
    EXPECT_EQ(secondPath, "p$xfer~.2.bat") << "a free numbered name was not taken over";
    const std::string thirdPath = third.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -P "));
    EXPECT_EQ(thirdPath, "p$xfer~.4.bat") << "past the held name and the link";

    EXPECT_EQ(fileBytes(inFolder(secondPath)), secondContent) << "a held name was touched";
    EXPECT_EQ(fileBytes(inFolder("p$xfer~.3.bat")), "precious");
    EXPECT_EQ(fileBytes(victim), "precious");
    for (const char* other : {"p$xfer~.02.bat", "p$xfer~.x.bat", "p$xfer~.1002.bat"})
        EXPECT_EQ(fileBytes(inFolder(other)), "mine") << other;
    first.release(firstPath, 0);
    second.release(secondPath, 0);
    third.release(thirdPath, 0);
    EXPECT_TRUE(gone(inFolder(firstPath)) && gone(inFolder(secondPath)) && gone(inFolder(thirdPath)));
}

struct LinkedName {
    const char* what;
    bool hardLink;
    const char* target;  // relative to the test's folder
};

void PrintTo(const LinkedName& c, std::ostream* out) { *out << c.what; }

class LinkedSharedName : public ShellWin32Test, public testing::WithParamInterface<LinkedName> {};

// Whatever the link leads to keeps its bytes, the link stays, and the transfer runs from a name of
// its own.
TEST_P(LinkedSharedName, IsNeitherWrittenThroughNorDeleted)
{
    ASSERT_TRUE(CreateDirectoryA(inFolder("elsewhere").c_str(), nullptr));
    const std::string target = inFolder(GetParam().target);
    putFile(target, "precious");
    const std::string shared = inFolder("p$xfer~.bat");
    std::unique_ptr<HostSymlink> symlink;
    if (GetParam().hardLink)
        ASSERT_TRUE(CreateHardLinkA(shared.c_str(), target.c_str(), nullptr)) << "error " << GetLastError();
    else
        symlink = std::make_unique<HostSymlink>(GetParam().target, shared);

    ShellWin32 shell(recordReports(), dovraExe);
    const std::string line = "pilot-xfer -p COM1 -b C:\\backup";
    const Run run = runLine(shell, line, "Backup");
    EXPECT_EQ(run.path, "p$xfer~.2.bat");
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended() && gone(inFolder(run.path)); }));
    EXPECT_THAT(records(), testing::ElementsAre(ran("9600", line)));
    EXPECT_EQ(fileBytes(target), "precious");
    EXPECT_EQ(fileBytes(shared), "precious") << "the link went";
    if (GetParam().hardLink) DeleteFileA(shared.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedSharedName,
    testing::Values(LinkedName{"symbolic link to a file of the folder", false, "victim.txt"},
                    LinkedName{"symbolic link to the same name in another folder", false, "elsewhere/p$xfer~.bat"},
                    LinkedName{"hard link", true, "victim.txt"}),
    [](const testing::TestParamInfo<LinkedName>& info) { return "case" + std::to_string(info.index); });

// A link put in the file's place after it was written is not deleted, nor is what it leads to.
TEST_F(ShellWin32Test, AFileReplacedByALinkIsNotDeletedThroughIt)
{
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const std::string victim = inFolder("victim.txt");
    putFile(victim, "precious");
    ASSERT_TRUE(DeleteFileA(inFolder(path).c_str()));
    const HostSymlink link("victim.txt", inFolder(path));
    shell.release(path, 0);
    EXPECT_EQ(fileBytes(victim), "precious");
    EXPECT_EQ(fileBytes(inFolder(path)), "precious") << "the link went";
}

TEST_F(ShellWin32Test, AStartThatFailsGivesTaskZeroAndTheFileGoesAtOnce)
{
    const std::string savedComSpec = ansiVariable("ComSpec");
    SetEnvironmentVariableA("ComSpec", "C:\\no\\such\\folder\\cmd.exe");
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, transferOf("Backup"));
    SetEnvironmentVariableA("ComSpec", savedComSpec.c_str());
    EXPECT_EQ(task, 0u);
    shell.release(path, task);
    EXPECT_TRUE(gone(inFolder(path)));
}

TEST_F(ShellWin32Test, AFileThatCannotBeWrittenRaisesTheSystemsErrorWithItsNameAndFolder)
{
    ShellWin32 shell(recordReports(), dovraExe);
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
        ShellWin32 shell(recordReports(), dovraExe);
        firstPath = shell.writeCommandFile(commandFile("38400", firstLine));
        const TaskId firstTask = shell.start(firstPath, transferOf("List"));
        ASSERT_NE(firstTask, 0u);
        firstInterpreter = std::make_unique<Interpreter>(firstTask);
        shell.release(firstPath, firstTask);
        secondPath = shell.writeCommandFile(commandFile("38400", secondLine));
        const TaskId secondTask = shell.start(secondPath, transferOf("Install"));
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

HWND consoleOf(const ConsoleReport& report)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(report.console));
}

// Every report a console sends the shell's window, seen as the window handles it: the window of
// the only shell there is is subclassed.
class SeenReports {
public:
    SeenReports() : window_(FindWindowExW(HWND_MESSAGE, nullptr, processEndWatchClass, nullptr))
    {
        all().clear();
        EXPECT_NE(window_, nullptr) << "no shell's window";
        original() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(seen)));
    }
    ~SeenReports()
    {
        if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original()));
    }
    SeenReports(const SeenReports&) = delete;
    SeenReports& operator=(const SeenReports&) = delete;

    // The first report of the task that satisfies the condition, once it has come.
    std::optional<ConsoleReport> waitFor(TaskId task, const std::function<bool(const ConsoleReport&)>& condition) const
    {
        std::optional<ConsoleReport> found;
        pumpUntil([&] {
            for (const ConsoleReport& report : all())
                if (report.host == task && condition(report)) found = report;
            return found.has_value();
        });
        return found;
    }
    std::optional<ConsoleReport> waitForText(TaskId task, const std::string& text) const
    {
        return waitFor(task, [&](const ConsoleReport& report) { return report.text.find(text) != std::string::npos; });
    }

private:
    static std::vector<ConsoleReport>& all()
    {
        static std::vector<ConsoleReport> reports;
        return reports;
    }
    static WNDPROC& original()
    {
        static WNDPROC procedure = nullptr;
        return procedure;
    }
    static LRESULT CALLBACK seen(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA)
            if (const auto report = reportIn(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)))
                all().push_back(*report);
        return CallWindowProcW(original(), window, message, wParam, lParam);
    }

    HWND window_;
};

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

TEST_F(ShellWin32Test, TheConsoleComesUpMaximizedInFrontWithTheTransfersTitle)
{
    ForegroundWindow other;
    other.takeFocus();
    ASSERT_EQ(GetForegroundWindow(), other.handle());
    ShellWin32 shell(recordReports(), dovraExe);
    SeenReports seen;
    holdStandIns();
    const Run run = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    const auto report = seen.waitFor(run.task, [](const ConsoleReport&) { return true; });
    ASSERT_TRUE(report) << "no report";
    const HWND console = consoleOf(*report);
    EXPECT_TRUE(pumpUntil([&] { return GetForegroundWindow() == console; }, 5000));
    EXPECT_TRUE(IsZoomed(console));
    wchar_t title[100] = L"";
    GetWindowTextW(console, title, 100);
    EXPECT_EQ(narrow(title), "Dovra: List on COM1");
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended() && gone(inFolder(run.path)); }));
}

TEST_F(ShellWin32Test, ActivatingATaskWithoutAWindowReturnsSoon)
{
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string path = shell.writeCommandFile(commandFile("9600", "pilot-xfer -p COM1 -l "));
    const TaskId task = shell.start(path, transferOf("Backup"));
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
    // An empty old value is taken to mean that there was no variable, and the null pointer then
    // removes it. A variable that was set but empty therefore ends up unset.
    ~ScopedVariable() { SetEnvironmentVariableA(name_.c_str(), old_.empty() ? nullptr : old_.c_str()); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::string old_;
};

using Handler = void (*)(Form&, int16_t);

// One click as a user would make it: the handler, the texts in the fields, the variables set at
// the time and the state of the exclude box. The command line itself is not given, only the
// arguments that must come out of it.
struct TransferCase {
    const char* what;
    Handler handler;
    std::map<TextField, std::string> texts;
    std::map<std::string, std::string> environment;
    bool excluding;
    std::vector<std::string> argv;  // what pilot-xfer's C runtime makes of its command line
};

// GoogleTest finds this by its name and the argument's type, and prints the case's description in
// place of the struct's raw bytes.
void PrintTo(const TransferCase& c, std::ostream* out) { *out << c.what; }

// The transfers' own line through the real shell and the real interpreter.
class ThroughTheInterpreter : public ShellWin32Test, public testing::WithParamInterface<TransferCase> {};

TEST_P(ThroughTheInterpreter, EachFolderIsOneArgumentAndOperatorsArriveAsCharacters)
{
    const TransferCase& c = GetParam();
    std::vector<std::unique_ptr<ScopedVariable>> variables;
    for (const auto& [name, value] : c.environment) variables.push_back(std::make_unique<ScopedVariable>(name, value));
    ShellWin32 shell(recordReports(), dovraExe);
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
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; })) << reported_.size() << " reports";
    EXPECT_EQ(reported_[0].status, 0u);
}

// With DOVRA_TEST_Q holding a quote and an a, the typed text becomes "a & b" & c, which splits
// into a & b, & and c. A variable's value is not expanded again, so 100%PATH% stays as it is; so
// do a typed 50%% and the name of an unknown variable.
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
    ShellWin32 shell(recordReports(), dovraExe);
    ShellForm rig(shell);
    rig.fields.setSelected(OptionGroup::SPEED, 4, true);
    rig.fields.setText(TextField::BDIR, "%CD%\\sub dir %PILOTRATE%");
    Sync_Click(rig.form, 0);
    ASSERT_TRUE(pumpUntil([&] { return !records().empty(); })) << "pilot-xfer never ran";
    EXPECT_EQ(records()[0].argv, (std::vector<std::string>{"-p", "COM1", "-s", folder_ + "\\sub dir 38400"}));
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder("p$xfer~.bat")); }));
}

// /d skips AutoRun commands and /v:off keeps exclamation marks plain. With /s, cmd removes just
// the first and the last quote after /c, so of the doubled quotes one pair remains around the
// file's name.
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
    ShellWin32 shell(recordReports(), dovraExe);
    const Run run = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    ASSERT_TRUE(pumpUntil([&] { return !records().empty() && run.interpreter->ended(); }));
    EXPECT_EQ(records()[0].arguments, " /d /v:off /s /c \"\"p$xfer~.bat\"\"");
}

struct RunEnd {
    const char* what;
    std::optional<int> status;  // nothing: there is no pilot-xfer to find
    unsigned long reported;
};

void PrintTo(const RunEnd& c, std::ostream* out) { *out << c.what; }

class RunEnds : public ShellWin32Test, public testing::WithParamInterface<RunEnd> {};

TEST_P(RunEnds, AreReportedWithTheInterpretersStatusAndWhatTheTransferWasOnce)
{
    if (GetParam().status)
        standInExits(*GetParam().status);
    else
        withoutStandIn();
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string line = "pilot-xfer -p COM1 -b C:\\backup";
    const Run run = runLine(shell, line, "Backup");
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended() && gone(inFolder(run.path)); }));
    ASSERT_TRUE(pumpUntil([&] { return !reported_.empty(); }));
    ASSERT_EQ(reported_.size(), 1u);
    const EndedTransfer& ended = reported_[0];
    EXPECT_EQ(ended.ending, TransferEnding::Exited);
    EXPECT_EQ(ended.status, GetParam().reported);
    EXPECT_EQ(ended.start.operation, "Backup");
    EXPECT_EQ(ended.start.commandLine, line);
    EXPECT_EQ(ended.start.port, 1);
    EXPECT_LT(ended.durationMs, 15000u);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(ended.startedAt.year, now.wYear);
    EXPECT_EQ(ended.startedAt.day, now.wDay);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RunEnds,
    testing::Values(RunEnd{"success", 0, 0}, RunEnd{"status 3", 3, 3}, RunEnd{"no pilot-xfer", std::nullopt, 9009}),
    [](const testing::TestParamInfo<RunEnd>& info) { return "case" + std::to_string(info.index); });

// Each report is a modal box whose loop runs on: the next one waits until it has been closed.
TEST_F(ShellWin32Test, SeveralFailedRunsAreReportedOneAtATimeInTurn)
{
    standInExits(3);
    std::vector<std::string> calls;
    int depth = 0;
    int deepest = 0;
    Run second;
    ShellWin32 shell([&](const EndedTransfer& ended) {
        deepest = std::max(deepest, ++depth);
        calls.push_back(ended.start.operation + " " + std::to_string(ended.status));
        // As a box's loop would, this one runs on until the shell has handled the second end.
        if (calls.size() == 1) {
            releaseStandIns();
            pumpUntil([&] { return second.interpreter && second.interpreter->ended() && gone(inFolder(second.path)); });
        }
        pumpPending();
        --depth;
    }, dovraExe);
    const Run first = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    holdStandIns();
    second = runLine(shell, "pilot-xfer -p COM1 -r C:\\backup", "Restore");

    EXPECT_TRUE(pumpUntil([&] { return calls.size() == 2; })) << calls.size() << " reports";
    pumpPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"Backup 3", "Restore 3"}));
    EXPECT_EQ(deepest, 1) << "a report was made while another one's call ran";
}

// Nobody is left to tell: the owner writes the entry the window would have, once, and deletes the
// command file, which it was left while its interpreter ran.
TEST_F(ShellWin32Test, NoReportAfterTheShellIsGoneAndItsOwnerLogsTheEnd)
{
    standInPrints("connecting\r\nERROR: no answer\r\n");
    standInExits(3);
    holdStandIns();
    bool reported = false;
    bool kept = false;
    Run run;
    {
        ShellWin32 shell([&](const EndedTransfer&) { reported = true; }, dovraExe);
        shell.keepAtExitWith([&](const EndedTransfer&) { kept = true; });
        run = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    }
    EXPECT_TRUE(exists(inFolder(run.path))) << "deleted under its running interpreter";
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended(); }));
    pumpPending();
    EXPECT_FALSE(reported);
    EXPECT_FALSE(kept) << "kept by the shell as well";
    EXPECT_EQ(records().size(), 1u);
    EXPECT_TRUE(gone(inFolder(run.path))) << "the command file was left behind";
    const std::string logged = fileBytes(logFile());
    const std::string header = "  Backup on COM1 at 9600: failed with status 3, ";
    const std::size_t at = logged.find(header);
    EXPECT_NE(at, std::string::npos) << logged;
    EXPECT_EQ(logged.find(header, at + 1), std::string::npos) << "logged twice: " << logged;
    EXPECT_NE(logged.find("\r\npilot-xfer -p COM1 -b C:\\backup\r\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("\r\nconnecting\r\nERROR: no answer\r\n\r\n"), std::string::npos) << logged;
}

// A window too busy to take the last report within the owner's limit: the owner keeps the end, and
// the shell, which still reports it, says the log file has it.
TEST_F(ShellWin32Test, AnEndNoWindowTookInTimeIsInTheLogFileOnceAndSaidToBe)
{
    standInPrints("done\r\n");
    ShellWin32 shell(recordReports(), dovraExe);
    const Run run = runLine(shell, "pilot-xfer -p COM1 -P ", "Purge");
    // Neither posted nor sent messages are taken meanwhile.
    ASSERT_TRUE(run.interpreter->waitForEnd(30000)) << "the owner never ended";
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; })) << reported_.size() << " reports";
    EXPECT_TRUE(reported_[0].inLogFile);
    const std::string logged = fileBytes(logFile());
    const std::string header = "  Purge on COM1 at 9600: ";
    const std::size_t at = logged.find(header);
    EXPECT_NE(at, std::string::npos) << logged;
    EXPECT_EQ(logged.find(header, at + 1), std::string::npos) << "logged twice: " << logged;
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder(run.path)); })) << "the command file was left behind";
}

// Sent messages only, as a thread does that waits on something else: the owner's reports are taken,
// while the news of its end, which is posted, waits.
bool takeSentMessagesUntil(const std::function<bool()>& done)
{
    const ULONGLONG deadline = GetTickCount64() + patience;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    }
    return true;
}

// The last report was taken, so the owner wrote nothing; the shell goes before it has reported the
// end, which then goes to what keeps the ends left at exit, and only there.
TEST_F(ShellWin32Test, AnEndTakenButNotYetReportedIsKeptAtExit)
{
    standInPrints("done\r\n");
    std::vector<EndedTransfer> kept;
    bool reported = false;
    Run run;
    {
        ShellWin32 shell([&](const EndedTransfer&) { reported = true; }, dovraExe);
        shell.keepAtExitWith([&](const EndedTransfer& ended) { kept.push_back(ended); });
        run = runLine(shell, "pilot-xfer -p COM1 -P ", "Purge");
        ASSERT_TRUE(takeSentMessagesUntil([&] { return run.interpreter->ended(); }));
    }
    EXPECT_FALSE(reported);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].start.operation, "Purge");
    EXPECT_EQ(kept[0].ending, TransferEnding::Exited);
    EXPECT_FALSE(kept[0].inLogFile);
    EXPECT_TRUE(kept[0].output.ends_with("\ndone")) << kept[0].output;
    EXPECT_FALSE(exists(logFile())) << "the owner logged it too: " << fileBytes(logFile());
    EXPECT_TRUE(pumpUntil([&] { return gone(inFolder(run.path)); })) << "the command file was left behind";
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
    ShellWin32 shell(recordReports(), dovraExe);
    const Run run = runLine(shell, "pilot-xfer -p COM1 -b C:\\backup", "Backup");
    // Not pumped meanwhile, so that the end is handled only once the thread is to quit.
    ASSERT_TRUE(waitFor([&] { return run.interpreter->ended(); }));
    PostQuitMessage(0);
    EXPECT_TRUE(pumpKeepingQuitUntil([&] { return gone(inFolder(run.path)); })) << "the end was never handled";
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(reported_.empty());
}

TEST_F(ShellWin32Test, AnotherInstanceTakesANameOfItsOwnWhileTheSharedOneIsRead)
{
    holdStandIns();
    ShellWin32 first(recordReports(), dovraExe);
    ShellWin32 second(recordReports(), dovraExe);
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
        ShellWin32 first(recordReports(), dovraExe);
        firstRun = runLine(first, firstLine, "Backup");
    }
    ASSERT_FALSE(firstRun.interpreter->ended());
    holdNoMoreStandIns();
    ShellWin32 second(recordReports(), dovraExe);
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
        ShellWin32 first(recordReports(), dovraExe);
        firstRun = runLine(first, "pilot-xfer -p COM1 -b C:\\first", "Backup");
    }
    ASSERT_FALSE(firstRun.interpreter->ended());
    ShellWin32 second(recordReports(), dovraExe);
    const std::string secondPath = second.writeCommandFile(commandFile("9600", "pilot-xfer -p COM2 -d Second"));
    EXPECT_NE(secondPath, "p$xfer~.bat");
    second.release(secondPath, 0);
    releaseStandIns();
    EXPECT_TRUE(pumpUntil([&] { return firstRun.interpreter->ended(); }));
    EXPECT_TRUE(gone(inFolder("p$xfer~.bat"))) << "its owner left the file behind";
    const std::string thirdPath = second.writeCommandFile(commandFile("9600", "pilot-xfer -p COM2 -d Third"));
    EXPECT_EQ(thirdPath, "p$xfer~.bat") << "the claim outlived its interpreter";
    second.release(thirdPath, 0);
}

struct OutputCase {
    const char* what;
    std::string printed;  // by pilot-xfer, in the OEM code page
    std::string shown;    // what its console shows of it
    const char* paceMs = nullptr;  // none: in one write
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.what; }

std::string numberedLines(int count, const std::string& separator)
{
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += (i > 1 ? separator : "") + "line " + std::to_string(i);
    return lines;
}

// Digits that count up, so that a row joined in the wrong place shows.
std::string longLine(std::size_t length)
{
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('0' + i % 10);
    return line;
}

// What the console shows before and around pilot-xfer's output: cmd echoes each command after its
// prompt.
std::string consoleWith(const std::string& folder, const std::string& line2, const std::string& shown)
{
    return "\n" + folder + ">set PILOTRATE=9600\n\n" + folder + ">" + line2 + (shown.empty() ? "" : "\n" + shown);
}

class ConsoleOutput : public ShellWin32Test, public testing::WithParamInterface<OutputCase> {};

TEST_P(ConsoleOutput, ArrivesInTheEndedTransferExactly)
{
    standInPrints(GetParam().printed);
    standInPaces(GetParam().paceMs);
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string line = "pilot-xfer -p COM1 -i a.prc";
    const Run run = runLine(shell, line, "Install");
    // The flood takes some 20 s here, a line a millisecond or so; more on a loaded machine.
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; }, 150000)) << reported_.size() << " reports";
    EXPECT_EQ(reported_[0].ending, TransferEnding::Exited);
    EXPECT_EQ(reported_[0].output, consoleWith(folder_, line, GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ConsoleOutput,
    testing::Values(OutputCase{"nothing", "", ""},
                    OutputCase{"a few lines, blanks at their ends", "one  \r\ntwo\r\n\r\nfour\r\n", "one\ntwo\n\nfour"},
                    OutputCase{"progress rewritten with CR", "10%\r 20%\r100%\r\ndone\r\n", "100%\ndone"},
                    OutputCase{"a line of 250 that wraps", longLine(250) + "\r\n", longLine(250)},
                    OutputCase{"300 lines", numberedLines(300, "\r\n") + "\r\n", numberedLines(300, "\n")},
                    OutputCase{"a burst of 13,000 lines in one write", numberedLines(13000, "\r\n") + "\r\n",
                               numberedLines(13000, "\n")},
                    OutputCase{"a flood of 12,500 lines over time, a line a write",
                               numberedLines(12500, "\r\n") + "\r\n", numberedLines(12500, "\n"), "1"},
                    // The console itself turns the tab into blanks up to the next stop.
                    OutputCase{"control characters", "a\x01\tb\x1b[0m\x1a\x7f z\r\n",
                               "a\xEF\xBF\xBD      b\xEF\xBF\xBD[0m\xEF\xBF\xBD\xEF\xBF\xBD z"}),
    [](const testing::TestParamInfo<OutputCase>& info) { return "case" + std::to_string(info.index); });

// More than the tallest buffer holds: the newest lines stay, and the entry will say that its start is
// missing.
TEST_F(ShellWin32Test, ABurstPastTheBufferKeepsItsNewestLinesAndSaysItsStartScrolledOut)
{
    standInPrints(numberedLines(40000, "\r\n") + "\r\n");
    ShellWin32 shell(recordReports(), dovraExe);
    const Run run = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; }, 60000)) << reported_.size() << " reports";
    const std::string& output = reported_[0].output;
    EXPECT_TRUE(reported_[0].startScrolledOut);
    std::string newest;
    for (int line = 10001; line <= 40000; ++line) newest += "\nline " + std::to_string(line);
    EXPECT_TRUE(output.ends_with(newest)) << "not the last 30,000 lines: "
                                          << output.substr(0, std::min<std::size_t>(output.size(), 200));
    EXPECT_EQ(output.find("\nline 1\n"), std::string::npos) << "the first line is still there";
}

// What a console shows: its buffer's size and the rows up to its cursor's, trailing blanks trimmed.
struct ShownConsole {
    COORD size{};
    std::vector<std::string> rows;
};

// In one read, which the console answers whole, so that no copy of the owner's falls between two
// rows. Nothing for a buffer too large to be read so.
ShownConsole shownConsole(HANDLE output)
{
    ShownConsole shown;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return shown;
    shown.size = info.dwSize;
    const std::size_t width = static_cast<std::size_t>(info.dwSize.X);
    const std::size_t rows = static_cast<std::size_t>(info.dwCursorPosition.Y) + 1;
    if (width * rows > 30000) return shown;
    std::string cells(width * rows, ' ');
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterA(output, cells.data(), static_cast<DWORD>(cells.size()), {0, 0}, &read)) return shown;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string cellsOfRow = cells.substr(row * width, width);
        shown.rows.push_back(cellsOfRow.substr(0, cellsOfRow.find_last_not_of(' ') + 1));
    }
    return shown;
}

// What the console of that process shows, read by attaching to it for the moment.
ShownConsole shownConsoleOf(DWORD process)
{
    FreeConsole();
    if (!AttachConsole(process)) return {};
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ShownConsole shown = shownConsole(output);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    FreeConsole();
    return shown;
}

// The size of the buffer a new console gets here.
COORD usualConsoleSize()
{
    FreeConsole();
    if (!AllocConsole()) return {};
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    const COORD size = shownConsole(output).size;
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    FreeConsole();
    return size;
}

struct ShownCase {
    const char* what;
    int lines;
    const char* paceMs;  // none: in one write
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.what; }

class ShownConsoleTest : public ShellWin32Test, public testing::WithParamInterface<ShownCase> {};

// The user sees what pilot-xfer writes while it writes, its prompt without a line end included, in a
// console of the usual height: the rows it holds are the newest ones, in order, wherever the copy
// moved them; and every line is kept for the entry.
TEST_P(ShownConsoleTest, ShowsTheNewestLinesAndThePromptInABufferOfTheUsualHeight)
{
    const std::string prompt = "   Listening for incoming connection on COM1...";
    standInPrints(numberedLines(GetParam().lines, "\r\n") + "\r\n" + prompt + " ");
    standInPaces(GetParam().paceMs);
    holdStandIns();
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string line = "pilot-xfer -p COM1 -b C:\\backup";
    const Run run = runLine(shell, line, "Backup");
    ShownConsole shown;
    EXPECT_TRUE(pumpUntil([&] {
        shown = shownConsoleOf(run.task);
        return !shown.rows.empty() && shown.rows.back() == prompt;
    }, 60000)) << "the prompt is not shown: " << (shown.rows.empty() ? "no rows" : shown.rows.back());
    const std::string printed = numberedLines(GetParam().lines, "\n") + "\n" + prompt;
    std::string text;
    for (const std::string& row : shown.rows) text += (text.empty() ? "" : "\n") + row;
    EXPECT_GT(shown.rows.size(), 100u) << "the console shows too little";
    EXPECT_TRUE(consoleWith(folder_, line, printed).ends_with(text)) << "shown:\n" << text;
    EXPECT_EQ(shown.size.Y, usualConsoleSize().Y) << "not a buffer of the usual height";
    releaseStandIns();
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; }, 60000)) << reported_.size() << " reports";
    EXPECT_EQ(reported_[0].output, consoleWith(folder_, line, printed));
    EXPECT_FALSE(reported_[0].startScrolledOut);
}

INSTANTIATE_TEST_SUITE_P(Paces, ShownConsoleTest,
                         testing::Values(ShownCase{"a burst of 13,000 lines in one write", 13000, nullptr},
                                         ShownCase{"400 lines over time, a line a write", 400, "1"}),
                         [](const testing::TestParamInfo<ShownCase>& info) { return "case" + std::to_string(info.index); });

// The text of each locale's OEM code page, as bytes and as it reads.
struct OemText {
    UINT codePage;
    std::string bytes;
    std::string utf8;
};

const OemText oemTexts[] = {
    {437, "\x81" "ber", "\xc3\xbc" "ber"},
    {850, "Gr\x81\xe1" "e", "Gr\xc3\xbc\xc3\x9f" "e"},
    {866, "\x8f\xe0\xa8\xa2\xa5\xe2", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
    {932, "\x93\xfa\x96\x7b\x8c\xea", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
    // The second bytes of the first two are a backslash and a bar.
    {936, "\x81\\\x81|\xd6\xd0\xce\xc4", "\xe4\xb9\x97\xe4\xba\x85\xe4\xb8\xad\xe6\x96\x87"},
};

// Run once per locale: Wine takes the OEM code page from it. The build names the page the locale
// must give, so that a locale that is missing cannot pass for another.
TEST_F(ShellWin32Test, OemTextOfThisLocaleArrivesAsUnicode)
{
    const std::string expected = ansiVariable("DOVRA_TEST_OEM_CODE_PAGE");
    if (!expected.empty()) {
        ASSERT_EQ(std::to_string(GetOEMCP()), expected);
    }
    const auto text = std::find_if(std::begin(oemTexts), std::end(oemTexts),
                                   [](const OemText& t) { return t.codePage == GetOEMCP(); });
    ASSERT_NE(text, std::end(oemTexts)) << "no text for OEM code page " << GetOEMCP();
    standInPrints(text->bytes + "\r\n");
    ShellWin32 shell(recordReports(), dovraExe);
    const std::string line = "pilot-xfer -p COM1 -l ";
    const Run run = runLine(shell, line, "List");
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; })) << reported_.size() << " reports";
    EXPECT_EQ(reported_[0].output, consoleWith(folder_, "pilot-xfer -p COM1 -l", text->utf8));
}

// The stand-ins that this test's transfers run now.
std::size_t standInsRunning()
{
    std::size_t running = 0;
    for (const PROCESSENTRY32& each : descendantsOf(GetCurrentProcessId()))
        if (lstrcmpiA(each.szExeFile, "pilot-xfer.exe") == 0) ++running;
    return running;
}

void terminate(DWORD process, UINT status)
{
    const HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, process);
    ASSERT_NE(handle, nullptr) << "error " << GetLastError();
    EXPECT_TRUE(TerminateProcess(handle, status));
    CloseHandle(handle);
}

// A thread of the process that starts at address 0: the process crashes as at any wild jump.
void crash(DWORD process)
{
    const HANDLE handle = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                          PROCESS_VM_WRITE | PROCESS_VM_READ,
                                      FALSE, process);
    ASSERT_NE(handle, nullptr) << "error " << GetLastError();
    const HANDLE thread = CreateRemoteThread(handle, nullptr, 0, nullptr, nullptr, 0, nullptr);
    EXPECT_NE(thread, nullptr) << "error " << GetLastError();
    if (thread) CloseHandle(thread);
    CloseHandle(handle);
}

struct OutsideEnd {
    const char* what;
    std::function<void(const ConsoleReport&)> end;
    TransferEnding ending;
    // Nothing where the interpreter's status says nothing: Wine's cmd gives 0 after a Ctrl+C has
    // ended its command, Windows' cmd the Ctrl+C's status.
    std::optional<unsigned long> status;
};

void PrintTo(const OutsideEnd& c, std::ostream* out) { *out << c.what; }

class EndedFromOutside : public ShellWin32Test, public testing::WithParamInterface<OutsideEnd> {};

// pilot-xfer is in the middle of its work, and waits long after it: only the end from outside ends it.
TEST_P(EndedFromOutside, KeepsWhatTheConsoleShowedAndEndsPilotXferWithIt)
{
    standInPrints("connected\r\n50%");
    sleepInStandIn(120000);
    ForegroundWindow window;
    ShellWin32 shell(recordReports(), dovraExe);
    SeenReports seen;
    shell.giveFocusBackTo(window.handle());
    const std::string line = "pilot-xfer -p COM2 -s C:\\pilot";
    const Run run = runLine(shell, line, "Sync");
    const auto report = seen.waitForText(run.task, "50%");
    ASSERT_TRUE(report) << "no report of the text";
    ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == consoleOf(*report); }, 5000));
    GetParam().end(*report);

    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; })) << reported_.size() << " reports";
    EXPECT_EQ(reported_[0].ending, GetParam().ending);
    if (GetParam().status) {
        EXPECT_EQ(reported_[0].status, *GetParam().status);
    }
    EXPECT_EQ(reported_[0].output, consoleWith(folder_, line, "connected\n50%"));
    EXPECT_TRUE(pumpUntil([&] { return processesNamed("pilot-xfer.exe").empty(); })) << "pilot-xfer outlived its console";
    EXPECT_TRUE(pumpUntil([&] { return run.interpreter->ended() && gone(inFolder(run.path)); }));
    EXPECT_TRUE(pumpUntil([&] { return GetForegroundWindow() == window.handle(); }, 5000))
        << "the foreground stayed with " << GetForegroundWindow();
    EXPECT_TRUE(records().empty()) << "pilot-xfer ran to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndedFromOutside,
    testing::Values(OutsideEnd{"the user closes the console",
                               [](const ConsoleReport& report) { PostMessageW(consoleOf(report), WM_CLOSE, 0, 0); },
                               TransferEnding::ConsoleClosed, 0},
                    OutsideEnd{"the console's owner is killed",
                               [](const ConsoleReport& report) { terminate(report.host, 1); },
                               TransferEnding::OwnerEnded, 0},
                    OutsideEnd{"the console's owner is killed with a closed console's status",
                               [](const ConsoleReport& report) { terminate(report.host, 0); },
                               TransferEnding::OwnerEnded, 0},
                    OutsideEnd{"the console's owner crashes", [](const ConsoleReport& report) { crash(report.host); },
                               TransferEnding::OwnerEnded, 0},
                    OutsideEnd{"the user types Ctrl+C in the console",
                               [](const ConsoleReport& report) { EXPECT_EQ(pressCtrlCInConsoleOf(report.host), 0u); },
                               TransferEnding::StoppedWithCtrlC, std::nullopt},
                    OutsideEnd{"the interpreter is killed",
                               [](const ConsoleReport& report) {
                                   const auto interpreters = processesNamed("cmd.exe", report.host);
                                   ASSERT_EQ(interpreters.size(), 1u);
                                   terminate(interpreters[0], 7);
                               },
                               TransferEnding::Exited, 7}),
    [](const testing::TestParamInfo<OutsideEnd>& info) { return "case" + std::to_string(info.index); });

TEST_F(ShellWin32Test, TheFocusComesBackFromAConsoleThatEndsInFront)
{
    ForegroundWindow window;
    ShellWin32 shell(recordReports(), dovraExe);
    SeenReports seen;
    shell.giveFocusBackTo(window.handle());
    holdStandIns();
    const Run run = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    const auto report = seen.waitFor(run.task, [](const ConsoleReport& r) { return r.consoleInFront; });
    ASSERT_TRUE(report) << "the console was never in front";
    releaseStandIns();
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return GetForegroundWindow() == window.handle(); }, 5000))
        << "the foreground stayed with " << GetForegroundWindow();
}

TEST_F(ShellWin32Test, TwoTransfersAtOnceOnTwoPortsBothArriveWhole)
{
    ShellWin32 shell(recordReports(), dovraExe);
    holdStandIns();
    standInPrints("first\r\n");
    const Run first = runLine(shell, "pilot-xfer -p COM1 -l ", "List");
    standInPrints("second\r\n", "second output");
    const Run second = runLine(shell, "pilot-xfer -p COM2 -P ", "Purge");
    // Held, neither can end before both have been seen running.
    ASSERT_TRUE(pumpUntil([] { return standInsRunning() == 2; })) << standInsRunning() << " stand-ins running";
    releaseStandIns();
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 2; })) << reported_.size() << " reports";
    std::map<std::string, std::string> outputs;
    for (const EndedTransfer& ended : reported_) outputs[ended.start.operation] = ended.output;
    EXPECT_EQ(outputs["List"], consoleWith(folder_, "pilot-xfer -p COM1 -l", "first"));
    EXPECT_EQ(outputs["Purge"], consoleWith(folder_, "pilot-xfer -p COM2 -P", "second"));
}

// The port is free again once the transfer has ended, with no click in between.
TEST_F(ShellWin32Test, ASecondTransferOnTheSamePortIsRefusedWhileTheFirstRuns)
{
    ShellWin32 shell(recordReports(), dovraExe);
    ShellForm rig(shell);
    holdStandIns();
    List_Click(rig.form, 0);
    List_Click(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"A List on COM1 is still running. Wait until it has ended."});
    EXPECT_EQ(shell.transferRunningOn(1), std::optional<std::string>("List"));
    EXPECT_EQ(shell.transferRunningOn(2), std::nullopt);
    releaseStandIns();
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 1; }));
    EXPECT_EQ(shell.transferRunningOn(1), std::nullopt);
    holdNoMoreStandIns();
    List_Click(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown.size(), 1u) << rig.msgBox.shown.back();
    ASSERT_TRUE(pumpUntil([&] { return reported_.size() == 2; }));
    EXPECT_EQ(records().size(), 2u);
}

// As when the window that started it was gone before it came up: no window of its own, nothing run.
TEST_F(ShellWin32Test, AConsoleWhoseWindowIsGoneEndsAtOnce)
{
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    const std::string path = inFolder("p$xfer~.bat");
    putFile(path, commandFile("9600", "pilot-xfer -p COM1 -l "), CREATE_ALWAYS);
    std::wstring commandLine =
        transferConsoleCommandLine(dovraExe, gone, interpreterPath(), L"p$xfer~.bat", L"Dovra: List on COM1");
    EXPECT_TRUE(isTransferConsole(commandLine.c_str()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(dovraExe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                               nullptr, &startup, &started));
    CloseHandle(started.hThread);
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0) << "it stayed";
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    EXPECT_EQ(status, 1u);
    if (WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(started.hProcess, 1);
    CloseHandle(started.hProcess);
    EXPECT_TRUE(records().empty()) << "pilot-xfer ran";
}

TEST(TransferConsoleMode, IsNotTakenForAnyOtherCommandLine)
{
    for (const wchar_t* line : {L"Dovra.exe", L"\"C:\\Dovra\\Dovra.exe\" profile.pxf", L"Dovra.exe --transfer-consoles 1",
                                L"Dovra.exe profile.pxf --transfer-console"})
        EXPECT_FALSE(isTransferConsole(line)) << narrow(line);
}

}  // namespace
