// Transfers through the real Dovra.exe and the stand-in pilot-xfer: instances side by side in one
// folder, what the window says when pilot-xfer fails, and the log of what it printed.
#include <windows.h>
#include <tlhelp32.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dovra_driver.h"
#include "file_bytes.h"
#include "host_link.h"
#include "log_window.h"
#include "log_window_lines.h"
#include "stand_in_hold.h"
#include "stand_in_log.h"
#include "temp_folder.h"

namespace {

using driver::Dovra;
using testing::UnorderedElementsAre;

// A folder and a stand-in log for one test, gone again at its end.
class World {
public:
    explicit World(const std::string& folderName = "folder") : folder_(world_.path() / folderName)
    {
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

// Backup from the one window, Delete from the other, both on the test port.
void prepare(const Dovra& backup, const Dovra& del)
{
    backup.type(ids::BDIR, "C:\\from-a");
    backup.click(ids::COMR + 2);
    del.type(ids::DBNAME, "FromB");
    del.click(ids::COMR + 2);
}

StandInRecord backupOfA(const std::string& folder)
{
    return {"9600", " -p COM3 -b C:\\from-a", folder, {"-p", "COM3", "-b", "C:\\from-a"}};
}

StandInRecord deleteOfB(const std::string& folder)
{
    return {"9600", " -p COM3 -d FromB", folder, {"-p", "COM3", "-d", "FromB"}};
}

std::string says(const Dovra& dovra)
{
    return dovra.messageBox(0) ? dovra.closeMessageBox() : "nothing";
}

// Three rounds of A's Backup and B's Delete clicked at once: each round runs each command once.
void clickBothThreeTimes(const World& world, const Dovra& a, const Dovra& b, const std::string& folderOfA,
                         const std::string& folderOfB)
{
    for (std::size_t round = 1; round <= 3; ++round) {
        a.click(ids::Backup);
        // Its handler trims the blank: a failure tells a click that was lost from a lost command.
        b.type(ids::DBNAME, "FromB ");
        b.click(ids::Delete);
        ASSERT_TRUE(world.waitForRecords(2 * round))
            << "round " << round << ": " << world.records().size() << " runs; A says " << says(a) << "; B says "
            << says(b) << "; B's field [" << b.text(ids::DBNAME) << "]; ran " << testing::PrintToString(world.records());
        driver::waitFor([&] { return world.records().size() > 2 * round; }, 300);
        const auto records = world.records();
        ASSERT_EQ(records.size(), 2 * round) << "round " << round;
        EXPECT_THAT(std::vector<StandInRecord>(records.end() - 2, records.end()),
                    UnorderedElementsAre(backupOfA(folderOfA), deleteOfB(folderOfB)))
            << "round " << round;
    }
    EXPECT_EQ(a.messageBox(300), nullptr);
    EXPECT_EQ(b.messageBox(300), nullptr);
}

TEST(TwoInstancesInOneFolder, EachRunsExactlyItsOwnCommandAlsoWhenBothStartAtOnce)
{
    World world;
    const auto a = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    const auto b = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    prepare(*a, *b);
    clickBothThreeTimes(world, *a, *b, world.folder().string(), world.folder().string());
}

// The processes whose parent is `parent` and whose program is `exe`.
std::vector<DWORD> childrenOf(DWORD parent, const char* exe)
{
    std::vector<DWORD> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == parent && _stricmp(entry.szExeFile, exe) == 0)
            found.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return found;
}

// The program's transfer once its interpreter runs: the Dovra.exe child that owns the transfer's
// console, started the interpreter and holds the command file's claim until that has ended. Opened
// for waiting; null when none ran in time.
HANDLE waitForRunningTransfer(DWORD program)
{
    DWORD owner = 0;
    driver::waitFor([&] {
        for (DWORD child : childrenOf(program, "Dovra.exe"))
            if (!childrenOf(child, "cmd.exe").empty()) owner = child;
        return owner != 0;
    });
    return owner ? OpenProcess(SYNCHRONIZE, FALSE, owner) : nullptr;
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
    EXPECT_EQ(b->messageBox(300), nullptr) << "B said: " << says(*b);
}

// What killed instances leave, the shared file and a numbered one, goes with the next transfer in
// the folder once their interpreters have ended.
TEST(TwoInstancesInOneFolder, KilledInstancesFilesGoWithTheNextTransfer)
{
    World world;
    auto a = world.start(world.held());
    auto c = world.start(world.held());
    const auto b = world.start();
    prepare(*a, *b);
    c->type(ids::DBNAME, "FromC");
    c->click(ids::COMR + 2);
    a->click(ids::Backup);
    const HANDLE ofA = waitForRunningTransfer(a->processId());
    c->click(ids::Delete);
    const HANDLE ofC = waitForRunningTransfer(c->processId());
    ASSERT_TRUE(ofA && ofC) << "a transfer never started";
    a.reset();
    c.reset();
    world.release();
    for (HANDLE transfer : {ofA, ofC}) {
        EXPECT_EQ(WaitForSingleObject(transfer, 20000), WAIT_OBJECT_0) << "a transfer did not end";
        CloseHandle(transfer);
    }
    EXPECT_EQ(world.records().size(), 2u);
    EXPECT_THAT(world.commandFiles(), UnorderedElementsAre("p$xfer~.bat", "p$xfer~.2.bat"));

    b->click(ids::Delete);
    ASSERT_TRUE(world.waitForRecords(3)) << world.records().size() << " runs";
    EXPECT_EQ(world.records().back(), deleteOfB(world.folder().string()));
    EXPECT_TRUE(driver::waitFor([&] { return world.commandFiles().empty(); }))
        << "left: " << testing::PrintToString(world.commandFiles());
    EXPECT_EQ(b->messageBox(300), nullptr) << "B said: " << says(*b);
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
    const auto a = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    const auto b = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}}, true, other);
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
};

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
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, TransferEnd,
    testing::Values(
        FailedRun{"success", nullptr, "12 files backed up, 0 skipped, 0 files failed.\r\n", true, nullptr, true},
        FailedRun{"status 3", "3", "connecting\r\n\r\nERROR: no answer\r\n", true,
                  "Backup failed: pilot-xfer ended with status 3.\r\n\r\nconnecting\r\nERROR: no answer", true},
        FailedRun{"no pilot-xfer", nullptr, "", false,
                  "Backup failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH.",
                  false},
        FailedRun{"an error at status 0", nullptr,
                  "[+][n][RAM ] Backing up 'MemoDB'\r\nERROR: Insufficient space to install this file\r\n", true,
                  "Backup finished with errors:\r\nERROR: Insufficient space to install this file", true},
        FailedRun{"files failed at status 0", nullptr, "12 files backed up, 0 skipped, 2 files failed.\r\n", true,
                  "Backup finished with errors:\r\n12 files backed up, 0 skipped, 2 files failed.", true}),
    [](const testing::TestParamInfo<FailedRun>& info) { return "case" + std::to_string(info.index); });

// However the List ended, its log window comes to the front showing its entry.
TEST(TransferEnd, AListOpensTheLogWindowAtItsEntry)
{
    World world;
    const auto dovra = world.start(world.printing("MemoDB\r\nList complete. 1 files found.\r\n"));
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
    EXPECT_NE(shown.find(" List on COM3 at 9600: status 0, "), std::string::npos) << shown;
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
}

TEST(TransferEnd, ExitingWhileATransferRunsShowsNothingAfterTheWindowIsGone)
{
    World world;
    auto environment = world.held();
    environment["DOVRA_STAND_IN_EXIT"] = "3";
    const auto dovra = world.start(environment);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return std::filesystem::exists(world.folder() / "p$xfer~.bat"); }));
    dovra->choose(ids::Exit);
    EXPECT_TRUE(dovra->exited());
    world.release();
    ASSERT_TRUE(world.waitForRecords(1)) << "pilot-xfer never ran";
    EXPECT_TRUE(world.records().size() == 1u);
}

// A folder the file cannot be made in: here a folder of the file's name stands in the way.
TEST(TransferEnd, ACommandFileThatCannotBeWrittenIsNamedWithItsFolder)
{
    World world;
    std::filesystem::create_directory(world.folder() / "p$xfer~.bat");
    const auto dovra = world.start();
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    const std::string shown = dovra->closeMessageBox();
    const std::string expected =
        "The command file p$xfer~.bat cannot be written in " + world.folder().string() + ": Error 5: ";
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << shown;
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

}  // namespace
