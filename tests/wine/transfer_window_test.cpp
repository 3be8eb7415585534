// Transfers through the real Dovra.exe and the stand-in pilot-xfer: instances side by side in one
// folder, what the window says when pilot-xfer fails, and the log of what it printed.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console_keys.h"
#include "dovra_driver.h"
#include "file_bytes.h"
#include "form_fields.h"
#include "host_link.h"
#include "log_window.h"
#include "log_window_lines.h"
#include "process_end_watch.h"
#include "process_tree.h"
#include "stand_in_hold.h"
#include "stand_in_log.h"
#include "temp_folder.h"
#include "transfer_console.h"

namespace {

using driver::Dovra;
using testing::UnorderedElementsAre;

// A folder and a stand-in log for one test, gone again at its end.
class World {
public:
    explicit World(const std::string& folderName = "folder") : folder_(world_.path() / folderName)
    {
        EXPECT_TRUE(earlierTransfersEnded()) << "an earlier transfer still runs";
        std::filesystem::create_directory(folder_);
        std::filesystem::create_directory(appData_);
    }

    // Dovra in the shared folder or another spelling of it, the stand-in first on its PATH unless
    // `withStandIn` is false, its log file in the world's own application-data folder.
    std::unique_ptr<Dovra> start(std::map<std::string, std::string> environment = {}, bool withStandIn = true,
                                 const std::filesystem::path& folder = {}) const
    {
        environment["DOVRA_STAND_IN_LOG"] = log_;
        environment["LOCALAPPDATA"] = appData_.string();
        driver::Options options{environment, withStandIn ? standInFolder() : ""};
        options.folder = folder.empty() ? folder_ : folder;
        return std::make_unique<Dovra>(options);
    }

    std::vector<StandInRecord> records() const { return readStandInLog(log_); }
    bool waitForRecords(std::size_t count) const
    {
        return driver::waitFor([&] { return records().size() >= count; }, 20000);
    }
    const std::filesystem::path& root() const { return world_.path(); }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path logFile() const { return appData_ / "Dovra" / "Dovra.log"; }

    // What the stand-in prints, from a file, since a variable's value would not reach it intact.
    std::map<std::string, std::string> printing(const std::string& bytes) const
    {
        putFile(world_.path() / "output.txt", bytes);
        return {{"DOVRA_STAND_IN_OUTPUT", world_.file("output.txt")}};
    }

    // For a start: its stand-ins wait, after they have printed, until the world releases them, so
    // that their transfers run on until then.
    std::map<std::string, std::string> held() const { return {{"DOVRA_STAND_IN_HOLD", hold_.name()}}; }
    void release() const { hold_.release(); }
    void rearm() const { hold_.rearm(); }
    // How many entries of the operation, on any port, the instances wrote to their shared log file.
    std::size_t logged(const std::string& operation) const
    {
        const std::string logged = fileBytes(logFile());
        const std::string header = "  " + operation + " on COM";
        std::size_t count = 0;
        for (std::size_t at = logged.find(header); at != std::string::npos; at = logged.find(header, at + 1)) ++count;
        return count;
    }

    // The command files the folder holds.
    std::vector<std::string> commandFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("p$xfer~.", 0) == 0) names.push_back(name);
        }
        return names;
    }

private:
    TempFolder world_{"transfer"};
    std::filesystem::path folder_;
    std::filesystem::path appData_ = world_.path() / "appdata";
    std::string log_ = world_.file("stand-in.log");
    StandInHold hold_;
};

// Other chosen by typing the port's number into its box, key by key as a person does.
void chooseOther(const Dovra& dovra, const std::string& number)
{
    const HWND box = FindWindowExA(dovra.control(ids::OtherPort), nullptr, "Edit", nullptr);
    for (char c : number) PostMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 1);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.check(ids::COMR + otherPortIndex) == BST_CHECKED; }));
}

// Backup from the one window on the test port, Delete from the other on COM7, since a port takes
// one transfer at a time.
void prepare(const Dovra& backup, const Dovra& del)
{
    backup.type(ids::BDIR, "C:\\from-a");
    backup.click(ids::COMR + 2);
    del.type(ids::DBNAME, "FromB");
    chooseOther(del, "7");
}

StandInRecord backupOfA(const std::string& folder)
{
    return {"9600", " -p COM3 -b C:\\from-a", folder, {"-p", "COM3", "-b", "C:\\from-a"}};
}

StandInRecord deleteOfB(const std::string& folder)
{
    return {"9600", " -p COM7 -d FromB", folder, {"-p", "COM7", "-d", "FromB"}};
}

std::string says(const Dovra& dovra)
{
    return dovra.messageBox(0) ? dovra.closeMessageBox() : "nothing";
}

// The program's transfer once its pilot-xfer runs: the Dovra.exe child that owns the transfer's
// console, started the interpreter and holds the command file's claim until that has ended. Opened
// for waiting and for ending it; null when none ran in time.
HANDLE waitForRunningTransfer(DWORD program)
{
    DWORD owner = 0;
    driver::waitFor([&] {
        for (DWORD child : processesNamed("Dovra.exe", program))
            for (DWORD interpreter : processesNamed("cmd.exe", child))
                if (!processesNamed("pilot-xfer.exe", interpreter).empty()) owner = child;
        return owner != 0;
    });
    return owner ? OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, owner) : nullptr;
}

// Three rounds of A's Backup and B's Delete clicked at once, their stand-ins held until both are
// seen running at the same time: each round runs each command once. A and B must be started held.
void clickBothThreeTimes(const World& world, const Dovra& a, const Dovra& b, const std::string& folderOfA,
                         const std::string& folderOfB)
{
    for (std::size_t round = 1; round <= 3; ++round) {
        a.click(ids::Backup);
        // Its handler trims the blank: a failure tells a click that was lost from a lost command.
        b.type(ids::DBNAME, "FromB ");
        b.click(ids::Delete);
        const HANDLE ofA = waitForRunningTransfer(a.processId());
        const HANDLE ofB = waitForRunningTransfer(b.processId());
        world.release();
        for (HANDLE transfer : {ofA, ofB}) {
            if (!transfer) continue;
            EXPECT_EQ(WaitForSingleObject(transfer, 20000), WAIT_OBJECT_0) << "round " << round << ": a transfer did not end";
            CloseHandle(transfer);
        }
        world.rearm();
        ASSERT_TRUE(ofA && ofB) << "round " << round << ": the two transfers were not seen running at once; A says "
                                << says(a) << "; B says " << says(b) << "; B's field [" << b.text(ids::DBNAME)
                                << "]; ran " << testing::PrintToString(world.records());
        // Every interpreter of the round has ended, so every run it made is on record.
        const auto records = world.records();
        ASSERT_EQ(records.size(), 2 * round) << "round " << round << ": ran " << testing::PrintToString(records);
        EXPECT_THAT(std::vector<StandInRecord>(records.end() - 2, records.end()),
                    UnorderedElementsAre(backupOfA(folderOfA), deleteOfB(folderOfB)))
            << "round " << round;
        ASSERT_TRUE(driver::waitFor([&] { return world.logged("Backup") == round && world.logged("Delete") == round; }))
            << "round " << round << ": " << fileBytes(world.logFile());
    }
    // Both have handled every end, so a box about one would be up by now.
    EXPECT_TRUE(a.showsNoOtherMessageBox()) << "A said more";
    EXPECT_TRUE(b.showsNoOtherMessageBox()) << "B said more";
}

TEST(TwoInstancesInOneFolder, EachRunsExactlyItsOwnCommandAlsoWhenBothStartAtOnce)
{
    World world;
    const auto a = world.start(world.held());
    const auto b = world.start(world.held());
    prepare(*a, *b);
    clickBothThreeTimes(world, *a, *b, world.folder().string(), world.folder().string());
}

TEST(TwoInstancesInOneFolder, AKilledInstancesRunningInterpreterKeepsItsFile)
{
    World world;
    auto a = world.start(world.held());
    const auto b = world.start();
    prepare(*a, *b);
    a->click(ids::Backup);
    const HANDLE transfer = waitForRunningTransfer(a->processId());
    ASSERT_NE(transfer, nullptr) << "A's transfer never started";
    CloseHandle(transfer);
    a.reset();
    b->click(ids::Delete);
    ASSERT_TRUE(world.waitForRecords(1)) << "B's transfer never ran";
    world.release();
    ASSERT_TRUE(world.waitForRecords(2)) << world.records().size() << " runs";
    const std::string folder = world.folder().string();
    EXPECT_THAT(world.records(), UnorderedElementsAre(backupOfA(folder), deleteOfB(folder)));
    ASSERT_TRUE(driver::waitFor([&] { return world.logged("Delete") == 1; })) << fileBytes(world.logFile());
    EXPECT_TRUE(b->showsNoOtherMessageBox()) << "B said more";
}

// A killed instance's transfer is logged by its console's owner, which deletes its file; what is
// left when the owner is killed too, here the numbered file, goes with the next transfer in the
// folder.
TEST(TwoInstancesInOneFolder, KilledInstancesFilesGoWithTheNextTransfer)
{
    World world;
    auto a = world.start(world.held());
    auto c = world.start(world.held());
    const auto b = world.start();
    prepare(*a, *b);
    c->type(ids::DBNAME, "FromC");
    chooseOther(*c, "12");
    a->click(ids::Backup);
    const HANDLE ofA = waitForRunningTransfer(a->processId());
    c->click(ids::Delete);
    const HANDLE ofC = waitForRunningTransfer(c->processId());
    ASSERT_TRUE(ofA && ofC) << "a transfer never started";
    ASSERT_THAT(world.commandFiles(), UnorderedElementsAre("p$xfer~.bat", "p$xfer~.2.bat"));
    a.reset();
    c.reset();
    EXPECT_TRUE(TerminateProcess(ofC, 1)) << "error " << GetLastError();
    world.release();
    for (HANDLE transfer : {ofA, ofC}) {
        EXPECT_EQ(WaitForSingleObject(transfer, 20000), WAIT_OBJECT_0) << "a transfer did not end";
        CloseHandle(transfer);
    }
    ASSERT_TRUE(driver::waitFor([&] { return world.logged("Backup") == 1; })) << fileBytes(world.logFile());
    EXPECT_EQ(world.records().size(), 1u);
    EXPECT_THAT(world.commandFiles(), UnorderedElementsAre("p$xfer~.2.bat"));

    b->click(ids::Delete);
    ASSERT_TRUE(world.waitForRecords(2)) << world.records().size() << " runs";
    EXPECT_EQ(world.records().back(), deleteOfB(world.folder().string()));
    EXPECT_TRUE(driver::waitFor([&] { return world.commandFiles().empty(); }))
        << "left: " << testing::PrintToString(world.commandFiles());
    ASSERT_TRUE(driver::waitFor([&] { return world.logged("Delete") == 1; })) << fileBytes(world.logFile());
    EXPECT_TRUE(b->showsNoOtherMessageBox()) << "B said more";
}

// B reaches A's folder by another way; either has the folder's own path text.
struct Spelling {
    const char* what;
    std::filesystem::path (*make)(const World& world, std::unique_ptr<HostSymlink>& link);
};

void PrintTo(const Spelling& c, std::ostream* out) { *out << c.what; }

std::filesystem::path throughASymbolicLink(const World& world, std::unique_ptr<HostSymlink>& link)
{
    const std::filesystem::path spelled = world.root() / "link";
    link = std::make_unique<HostSymlink>(hostPath(world.folder().string()), spelled.string());
    return spelled;
}

// A letter that no drive has, mapped as Wine maps its drives: a link in the prefix's dosdevices.
std::filesystem::path throughAMappedDrive(const World& world, std::unique_ptr<HostSymlink>& link)
{
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix) return {};
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'M'; letter >= 'G'; --letter) {
        if (drives & (1u << (letter - 'A'))) continue;
        const std::string root = std::string(1, letter) + ":\\";
        const std::string device = std::string(prefix) + "/dosdevices/" + char(letter - 'A' + 'a') + ":";
        link = std::make_unique<HostSymlink>(hostPath(world.folder().string()), device, root);
        return root;
    }
    return {};
}

std::filesystem::path throughItsShortName(const World& world, std::unique_ptr<HostSymlink>&)
{
    char shortName[MAX_PATH];
    const DWORD length = GetShortPathNameA(world.folder().string().c_str(), shortName, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || world.folder().string() == shortName) return {};
    return shortName;
}

class OneFolderTwoSpellings : public testing::TestWithParam<Spelling> {};

TEST_P(OneFolderTwoSpellings, EachInstanceRunsExactlyItsOwnCommand)
{
    World world("a folder with a long name");
    std::unique_ptr<HostSymlink> link;
    const std::filesystem::path other = GetParam().make(world, link);
    if (other.empty()) GTEST_SKIP() << "no such spelling here: " << GetParam().what;
    const auto a = world.start(world.held());
    const auto b = world.start(world.held(), true, other);
    prepare(*a, *b);
    clickBothThreeTimes(world, *a, *b, world.folder().string(), other.string());
}

INSTANTIATE_TEST_SUITE_P(Spellings, OneFolderTwoSpellings,
                         testing::Values(Spelling{"a symbolic link", throughASymbolicLink},
                                         Spelling{"a mapped drive letter", throughAMappedDrive},
                                         Spelling{"an 8.3 short name", throughItsShortName}),
                         [](const testing::TestParamInfo<Spelling>& info) { return "case" + std::to_string(info.index); });

struct FailedRun {
    const char* what;
    const char* exitStatus;
    const char* printed;
    bool withStandIn;
    const char* message;  // nullptr: none
    bool wholeMessage;    // false: the message starts with it, and the interpreter's own words follow
    // The status bar: what stands before the time it ended, and after how long it ran
    const char* statusBefore;
    const char* statusAfter;
};

// The status bar says `before`, " at " the hour and minute, " after " minutes and seconds (for a
// transfer that started), then `after`.
testing::AssertionResult saysEnded(const std::string& said, const std::string& before, const std::string& after,
                                   bool started = true)
{
    const std::string head = before + " at ";
    if (said.size() < head.size() + after.size() || said.compare(0, head.size(), head) != 0 ||
        said.compare(said.size() - after.size(), after.size(), after) != 0)
        return testing::AssertionFailure() << "the status bar says: " << said;
    const std::string when = said.substr(head.size(), said.size() - head.size() - after.size());
    if (!testing::Matches(testing::MatchesRegex(started ? "\\d\\d:\\d\\d after \\d+:\\d\\d" : "\\d\\d:\\d\\d"))(when))
        return testing::AssertionFailure() << "the status bar says when: " << when;
    return testing::AssertionSuccess();
}

std::string statusBar(const Dovra& dovra)
{
    return dovra.text(ids::StatusBar);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailedRun.
void PrintTo(const FailedRun& c, std::ostream* out) { *out << c.what; }

BOOL CALLBACK findIcon(HWND child, LPARAM found)
{
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON || className(child) != "Static") return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

bool hasIcon(HWND box)
{
    bool found = false;
    EnumChildWindows(box, findIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

class TransferEnd : public testing::TestWithParam<FailedRun> {};

TEST_P(TransferEnd, IsReportedByTheWindowWhenPilotXferFails)
{
    World world;
    auto environment = world.printing(GetParam().printed);
    if (GetParam().exitStatus) environment["DOVRA_STAND_IN_EXIT"] = GetParam().exitStatus;
    const auto dovra = world.start(environment, GetParam().withStandIn);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    if (GetParam().message) {
        const HWND box = dovra->messageBox();
        ASSERT_NE(box, nullptr) << "no failure box";
        EXPECT_TRUE(hasIcon(box)) << "the failure box has no icon";
        const std::string shown = dovra->closeMessageBox();
        const std::string expected = GetParam().message;
        if (GetParam().wholeMessage)
            EXPECT_EQ(shown, expected);
        else
            EXPECT_EQ(shown.substr(0, expected.size() + 4), expected + "\r\n\r\n") << shown;
    } else {
        ASSERT_TRUE(world.waitForRecords(1));
        ASSERT_TRUE(driver::waitFor([&] { return fileBytes(world.logFile()).find("Backup on COM3") != std::string::npos; }))
            << "the transfer never ended";
        EXPECT_EQ(dovra->messageBox(0), nullptr);
    }
    EXPECT_EQ(dovra->messageBox(500), nullptr) << "a second message";
    EXPECT_TRUE(saysEnded(statusBar(*dovra), GetParam().statusBefore, GetParam().statusAfter, GetParam().withStandIn));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, TransferEnd,
    testing::Values(
        FailedRun{"success", nullptr, "   RAM backup complete. 12 files backed up, 0 skipped, 0 files failed.\r\n\r\n",
                  true, nullptr, true, "Backup on COM3 finished",
                  ": RAM backup complete. 12 files backed up, 0 skipped, 0 files failed."},
        FailedRun{"status 3", "3", "connecting\r\n\r\nERROR: no answer\r\n", true,
                  "Backup failed: pilot-xfer ended with status 3.\r\n\r\nERROR: no answer\r\nconnecting", true,
                  "Backup on COM3 failed with status 3", ": ERROR: no answer"},
        FailedRun{"no pilot-xfer", nullptr, "", false,
                  "Backup failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH.",
                  false, "Backup on COM3 could not start", ": pilot-xfer was not found."},
        FailedRun{"an error at status 0", nullptr,
                  "[+][n][RAM ] Backing up 'MemoDB'\r\nERROR: Insufficient space to install this file\r\n", true,
                  "Backup finished with errors:\r\nERROR: Insufficient space to install this file", true,
                  "Backup on COM3 finished with errors", ": ERROR: Insufficient space to install this file"},
        FailedRun{"files failed at status 0", nullptr, "12 files backed up, 0 skipped, 2 files failed.\r\n", true,
                  "Backup finished with errors:\r\n12 files backed up, 0 skipped, 2 files failed.", true,
                  "Backup on COM3 finished with errors", ": 12 files backed up, 0 skipped, 2 files failed."},
        FailedRun{"a file named above the count", nullptr,
                  "   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ...\r\n"
                  "   RAM backup complete. 1 files backed up, 0 skipped, 1 file failed.\r\n",
                  true,
                  "Backup finished with errors:\r\n   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ..."
                  "\r\n   RAM backup complete. 1 files backed up, 0 skipped, 1 file failed.",
                  true, "Backup on COM3 finished with errors",
                  ": [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ..."}),
    [](const testing::TestParamInfo<FailedRun>& info) { return "case" + std::to_string(info.index); });

// However the List ended, its log window comes to the front showing its entry.
TEST(TransferEnd, AListOpensTheLogWindowAtItsEntry)
{
    World world;
    const auto dovra =
        world.start(world.printing("Reading list of databases in RAM...\r\nMemoDB\r\nList complete. 1 files found.\r\n"));
    dovra->click(ids::COMR + 2);
    dovra->click(ids::List);
    HWND log = nullptr;
    ASSERT_TRUE(driver::waitFor([&] {
        log = findProcessWindow(dovra->processId(), [](HWND window) {
            return IsWindowVisible(window) && className(window) == logids::windowClass;
        });
        return log != nullptr;
    }, 20000)) << "no log window";
    const std::string shown = logwindow::Reader(GetDlgItem(log, logids::Text)).text();
    EXPECT_NE(shown.find(" List on COM3 at 9600: finished, status 0, "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\npilot-xfer -p COM3 -l \r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\nMemoDB\r\nList complete. 1 files found.\r\n"), std::string::npos) << shown;
    EXPECT_TRUE(driver::waitFor([&] { return GetForegroundWindow() == log; })) << "the log is not in front";
    EXPECT_EQ(dovra->messageBox(0), nullptr);
}

// The log file outlives the program: a second run appends to what the first left.
TEST(TransferEnd, EachRunAppendsItsTransfersToTheLogFile)
{
    World world;
    for (int run = 0; run < 2; ++run) {
        const auto dovra = world.start(world.printing("purged\r\n"));
        dovra->click(ids::COMR + 2);
        dovra->click(ids::Purge);
        ASSERT_TRUE(world.waitForRecords(static_cast<std::size_t>(run) + 1));
        ASSERT_TRUE(driver::waitFor([&] {
            const std::string logged = fileBytes(world.logFile());
            std::size_t entries = 0;
            for (std::size_t at = logged.find("Purge on COM3"); at != std::string::npos; at = logged.find("Purge on COM3", at + 1))
                ++entries;
            return entries == static_cast<std::size_t>(run) + 1;
        })) << fileBytes(world.logFile());
        dovra->choose(ids::Exit);
        EXPECT_TRUE(dovra->exited());
    }
    const std::string logged = fileBytes(world.logFile());
    EXPECT_NE(logged.find("\r\npilot-xfer -p COM3 -P \r\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("\r\npurged\r\n"), std::string::npos) << logged;
    // Every console's owner has ended: neither wrote the entry its window wrote.
    EXPECT_EQ(world.logged("Purge"), 2u) << logged;
}

// The window goes at once; the console goes on, and its owner, which finds no window to take its
// end, writes the entry and deletes the command file once the interpreter is done with it.
TEST(TransferEnd, ATransferAfterExitIsLoggedByItsConsoleOwner)
{
    World world;
    auto environment = world.printing("connecting\r\nERROR: no answer\r\n");
    environment.merge(world.held());
    environment["DOVRA_STAND_IN_EXIT"] = "3";
    const auto dovra = world.start(environment);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return std::filesystem::exists(world.folder() / "p$xfer~.bat"); }));
    dovra->choose(ids::Exit);
    EXPECT_TRUE(dovra->exited());
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "p$xfer~.bat")) << "deleted under its running interpreter";
    world.release();
    ASSERT_TRUE(world.waitForRecords(1)) << "pilot-xfer never ran";
    EXPECT_TRUE(world.records().size() == 1u);
    ASSERT_TRUE(driver::waitFor([&] { return world.logged("Backup") == 1 && world.commandFiles().empty(); }, 20000))
        << "entries: " << world.logged("Backup") << ", command files: " << world.commandFiles().size() << "\n"
        << fileBytes(world.logFile());
    const std::string logged = fileBytes(world.logFile());
    EXPECT_NE(logged.find("  Backup on COM3 at 9600: failed with status 3, "), std::string::npos) << logged;
    EXPECT_NE(logged.find("\r\npilot-xfer -p COM3 -b C:\\backup\r\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("\r\nconnecting\r\nERROR: no answer\r\n\r\n"), std::string::npos) << logged;
}

// A folder the file cannot be made in: here a folder of the file's name stands in the way.
TEST(TransferEnd, ACommandFileThatCannotBeWrittenIsNamedWithItsFolder)
{
    World world;
    // Opening a directory as a file for writing fails with error 5, access denied, which is the
    // code expected in the message.
    std::filesystem::create_directory(world.folder() / "p$xfer~.bat");
    const auto dovra = world.start();
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    const std::string shown = dovra->closeMessageBox();
    const std::string expected =
        "The command file p$xfer~.bat cannot be written in " + world.folder().string() + ": Error 5: ";
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << shown;
    // The system's description varies with the Windows language, so the test only asks that some
    // text follows the code.
    EXPECT_GT(shown.size(), expected.size()) << "no description";
    EXPECT_TRUE(world.records().empty());
}

// A second click on List while its transfer runs; the next one once its command file has gone,
// which is when its end has been handled at the latest.
TEST(OneTransferPerPort, ASecondOnTheBusyPortIsRefusedUntilTheFirstHasEnded)
{
    World world;
    const auto dovra = world.start(world.held());
    dovra->click(ids::COMR + 2);
    dovra->click(ids::List);
    dovra->click(ids::List);
    EXPECT_EQ(dovra->closeMessageBox(), "A List on COM3 is still running. Wait until it has ended.");
    world.release();
    ASSERT_TRUE(world.waitForRecords(1));
    ASSERT_TRUE(driver::waitFor([&] { return !std::filesystem::exists(world.folder() / "p$xfer~.bat"); }));
    dovra->click(ids::List);
    ASSERT_TRUE(world.waitForRecords(2)) << world.records().size() << " runs";
    EXPECT_EQ(dovra->messageBox(0), nullptr);
}

// Two windows in one folder and one port: the second's transfer is refused, naming the first's, for
// as long as that one runs, and goes ahead once it has ended. The stand-in writes its record as it
// ends; its command file tells that a transfer runs.
TEST(OneTransferPerPort, AnotherWindowsTransferOnTheBusyPortIsRefusedUntilTheFirstHasEnded)
{
    World world;
    const auto first = world.start(world.held());
    const auto second = world.start(world.held());
    first->type(ids::BDIR, "C:\\backup");
    first->click(ids::COMR + 2);
    first->click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return world.commandFiles().size() == 1; })) << "the first transfer never ran";
    second->click(ids::COMR + 2);
    second->click(ids::List);
    EXPECT_EQ(second->closeMessageBox(), "A Backup on COM3 is still running. Wait until it has ended.");
    chooseOther(*second, "7");
    second->click(ids::Purge);
    EXPECT_TRUE(driver::waitFor([&] { return world.commandFiles().size() == 2; })) << "another port is not held";
    world.release();
    ASSERT_TRUE(world.waitForRecords(2));
    ASSERT_TRUE(driver::waitFor([&] { return world.commandFiles().empty(); })) << "the transfers never ended";
    second->click(ids::COMR + 2);
    second->click(ids::List);
    ASSERT_TRUE(world.waitForRecords(3)) << world.records().size() << " runs";
    EXPECT_EQ(second->messageBox(0), nullptr);
    std::vector<std::vector<std::string>> ran;
    for (const StandInRecord& record : world.records()) ran.push_back(record.argv);
    EXPECT_THAT(ran, UnorderedElementsAre(std::vector<std::string>{"-p", "COM3", "-b", "C:\\backup"},
                                          std::vector<std::string>{"-p", "COM7", "-P"},
                                          std::vector<std::string>{"-p", "COM3", "-l"}));
}

// The console is in front while the transfer runs; at its end the window is, with the focus on the
// button that started it. (A List brings its log forward instead.)
TEST(TransferEnd, TheWindowTakesTheForegroundBackWithTheFocusWhereItWas)
{
    World world;
    const auto dovra = world.start(world.held());
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Purge);
    ASSERT_TRUE(driver::waitFor([&] { return GetForegroundWindow() && GetForegroundWindow() != dovra->window(); }))
        << "the console never came to the front";
    world.release();
    ASSERT_TRUE(world.waitForRecords(1));
    EXPECT_TRUE(driver::waitFor([&] { return GetForegroundWindow() == dovra->window(); }))
        << "the foreground is with " << GetForegroundWindow();
    EXPECT_TRUE(driver::waitFor([&] { return dovra->focusId() == ids::Purge; })) << "the focus is on " << dovra->focusId();
}

TEST(StatusBar, SaysReadyAtTheStart)
{
    World world;
    const auto dovra = world.start();
    EXPECT_EQ(statusBar(*dovra), "Ready.");
}

// Backup on the test port and Purge on COM7 at once: each is told while it runs, the running times
// go on once a second, and once both have ended the last one's end is told.
TEST(StatusBar, TellsTwoRunningTransfersAndTheirTimeThenTheLastOnesEnd)
{
    World world;
    auto environment = world.printing("done\r\n");
    environment.merge(world.held());
    const auto dovra = world.start(environment);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return statusBar(*dovra) == "Backup on COM3 running, 0:00"; }))
        << statusBar(*dovra);
    dovra->type(ids::OtherPort, "7");
    ASSERT_TRUE(dovra->select(ids::COMR + 4));
    dovra->click(ids::Purge);
    ASSERT_TRUE(driver::waitFor([&] { return statusBar(*dovra).find("; Purge on COM7 running, ") != std::string::npos; }))
        << statusBar(*dovra);
    EXPECT_EQ(statusBar(*dovra).rfind("Backup on COM3 running, ", 0), 0u) << statusBar(*dovra);
    ASSERT_TRUE(driver::waitFor([&] {
        const std::string said = statusBar(*dovra);
        return said.rfind("Backup on COM3 running, ", 0) == 0 && said.rfind("Backup on COM3 running, 0:00", 0) != 0;
    }, 20000)) << "the running time stands still: " << statusBar(*dovra);
    world.release();
    ASSERT_TRUE(world.waitForRecords(2));
    ASSERT_TRUE(driver::waitFor([&] { return statusBar(*dovra).find(" running, ") == std::string::npos; }))
        << statusBar(*dovra);
    const std::string said = statusBar(*dovra);
    EXPECT_TRUE(saysEnded(said, "Backup on COM3 finished", ": done") || saysEnded(said, "Purge on COM7 finished", ": done"))
        << said;
    EXPECT_TRUE(dovra->showsNoOtherMessageBox());
}

// How a transfer's console went away, done from outside to Dovra's descendants, and what the window
// then says of it.
struct ConsoleGone {
    const char* what;
    // On the console's owner, or on its console's window.
    bool toOwner;
    const char* said;  // how the status bar starts
    const char* box;   // how the box starts; none for none
};

void PrintTo(const ConsoleGone& c, std::ostream* out) { *out << c.what; }

class StatusBarOnAConsoleGone : public testing::TestWithParam<ConsoleGone> {};

// (What it last showed may not have reached the window yet: the line is the core's to pick.)
TEST_P(StatusBarOnAConsoleGone, TellsAClosedConsoleFromAKilledOwner)
{
    World world;
    auto environment = world.held();
    const auto dovra = world.start(environment);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    const auto runs = [&](const char* program) {
        const auto running = descendantsOf(dovra->processId());
        return std::any_of(running.begin(), running.end(),
                           [&](const PROCESSENTRY32& each) { return lstrcmpiA(each.szExeFile, program) == 0; });
    };
    ASSERT_TRUE(driver::waitFor([&] { return runs("pilot-xfer.exe"); }, 20000)) << "pilot-xfer never started";
    bool done = false;
    for (const PROCESSENTRY32& each : descendantsOf(dovra->processId())) {
        if (GetParam().toOwner && lstrcmpiA(each.szExeFile, "Dovra.exe") == 0) {
            const HANDLE owner = OpenProcess(PROCESS_TERMINATE, FALSE, each.th32ProcessID);
            done = owner && TerminateProcess(owner, 1);
            if (owner) CloseHandle(owner);
        }
        if (!GetParam().toOwner && lstrcmpiA(each.szExeFile, "conhost.exe") == 0)
            for (HWND window = FindWindowExA(nullptr, nullptr, "WineConsoleClass", nullptr); window;
                 window = FindWindowExA(nullptr, window, "WineConsoleClass", nullptr)) {
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                if (process == each.th32ProcessID) done = PostMessageW(window, WM_CLOSE, 0, 0) != 0;
            }
    }
    ASSERT_TRUE(done) << "no console owner, or no console window";
    EXPECT_TRUE(driver::waitFor([&] { return statusBar(*dovra).rfind(GetParam().said, 0) == 0; })) << statusBar(*dovra);
    world.release();
    if (GetParam().box) {
        const std::string box = dovra->closeMessageBox();
        EXPECT_EQ(box.rfind(GetParam().box, 0), 0u) << box;
    }
    EXPECT_TRUE(dovra->showsNoOtherMessageBox());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StatusBarOnAConsoleGone,
    testing::Values(ConsoleGone{"the user closes the console", false, "Backup on COM3 console closed at ", nullptr},
                    ConsoleGone{"its owner is killed", true,
                                "Backup on COM3 failed, its console's owner ended unexpectedly at ",
                                "Backup failed: its console's owner ended unexpectedly"}),
    [](const testing::TestParamInfo<ConsoleGone>& info) { return "case" + std::to_string(info.index); });

// The owner of the transfer's console, once the interpreter runs in it, as any program finds it.
DWORD consoleOwnerOf(const Dovra& dovra)
{
    DWORD owner = 0;
    driver::waitFor([&] {
        bool interpreter = false;
        for (const PROCESSENTRY32& each : descendantsOf(dovra.processId())) {
            if (each.th32ParentProcessID == dovra.processId() && lstrcmpiA(each.szExeFile, "Dovra.exe") == 0)
                owner = each.th32ProcessID;
            interpreter = interpreter || lstrcmpiA(each.szExeFile, "cmd.exe") == 0;
        }
        return owner != 0 && interpreter;
    }, 20000);
    return owner;
}

HWND reportReceiverOf(const Dovra& dovra)
{
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, processEndWatchClass, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, processEndWatchClass, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == dovra.processId()) return window;
    }
    return nullptr;
}

SIZE_T privateBytesOf(const Dovra& dovra)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dovra.processId());
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const bool read = process && GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                                      sizeof counters);
    if (process) CloseHandle(process);
    EXPECT_TRUE(read) << "error " << GetLastError();
    return counters.PrivateUsage;
}

struct Forgery {
    bool ended;
    std::uint32_t status;
    std::size_t textSize;
};

// Every shape a forger could try with the owner's id: without the secret, which it never had.
const Forgery forgeries[] = {
    {false, 0, 40}, {true, 0, 40}, {true, 3, 40}, {false, 3, 50 << 20}, {true, 0, 50 << 20}, {true, 3, 50 << 20},
};

// A program that found the console's owner sends reports in its name while the real pilot-xfer still
// runs: nothing of them is taken, and the real end is logged once, as it happened.
TEST(ForgedReports, ChangeNothingWhileTheTransferRunsAndTheRealEndIsLoggedOnce)
{
    World world;
    auto environment = world.held();
    environment.merge(world.printing("real output\r\n"));
    const auto dovra = world.start(environment);
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Purge);
    const DWORD owner = consoleOwnerOf(*dovra);
    ASSERT_NE(owner, 0u) << "no console owner";
    const HWND receiver = reportReceiverOf(*dovra);
    ASSERT_NE(receiver, nullptr) << "no receiver of reports";
    const SIZE_T before = privateBytesOf(*dovra);

    for (const Forgery& forgery : forgeries) {
        ConsoleReport report;
        report.host = owner;
        report.ended = forgery.ended;
        report.status = forgery.status;
        report.text = "forged " + std::string(forgery.textSize, 'x');
        std::string bytes = encodeConsoleReport(report);
        COPYDATASTRUCT data{consoleReportSignature, static_cast<DWORD>(bytes.size()), bytes.data()};
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                        20000, &answer))
            << "error " << GetLastError();
    }
    // Each was handled when its send returned; whatever it changed has changed.
    EXPECT_EQ(dovra->messageBox(0), nullptr) << "a box for a forged report";
    EXPECT_EQ(world.logged("Purge"), 0u) << fileBytes(world.logFile());
    EXPECT_LT(privateBytesOf(*dovra), before + (16u << 20)) << "the forged texts were kept";
    dovra->click(ids::Purge);
    EXPECT_EQ(dovra->closeMessageBox(), "A Purge on COM3 is still running. Wait until it has ended.");

    world.release();
    ASSERT_TRUE(world.waitForRecords(1));
    ASSERT_TRUE(driver::waitFor([&] { return !std::filesystem::exists(world.folder() / "p$xfer~.bat"); }))
        << "the end was never handled";
    ASSERT_TRUE(driver::waitFor([&] { return world.logged("Purge") > 0; })) << "no entry";
    const std::string logged = fileBytes(world.logFile());
    EXPECT_EQ(world.logged("Purge"), 1u) << logged;
    EXPECT_NE(logged.find(" Purge on COM3 at 9600: finished, status 0, "), std::string::npos) << logged;
    EXPECT_NE(logged.find("\r\nreal output\r\n"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("forged"), std::string::npos) << logged;
    EXPECT_EQ(dovra->messageBox(0), nullptr);
}

// pilot-xfer ends with 7 from its handler and Wine's cmd with 0 after it: the window says what the user did.
TEST(TransferEnd, CtrlCInTheConsoleIsSaidInTheBoxAndTheEntryWhateverTheStatus)
{
    World world;
    const auto dovra = world.start(world.held());
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Purge);
    const DWORD owner = consoleOwnerOf(*dovra);
    ASSERT_NE(owner, 0u) << "no console owner";
    ASSERT_TRUE(driver::waitFor([&] {
        for (const PROCESSENTRY32& each : descendantsOf(owner))
            if (lstrcmpiA(each.szExeFile, "pilot-xfer.exe") == 0) return true;
        return false;
    })) << "pilot-xfer never started";
    EXPECT_EQ(pressCtrlCInConsoleOf(owner), 0u);
    const std::string shown = dovra->closeMessageBox();
    EXPECT_EQ(shown.substr(0, shown.find('\r')), "Purge was stopped with Ctrl+C.") << shown;
    ASSERT_TRUE(driver::waitFor([&] { return world.logged("Purge") == 1; })) << fileBytes(world.logFile());
    const std::string logged = fileBytes(world.logFile());
    EXPECT_NE(logged.find(" Purge on COM3 at 9600: stopped with Ctrl+C, "), std::string::npos) << logged;
    EXPECT_TRUE(world.records().empty()) << "pilot-xfer ran to its end";
}

}  // namespace
