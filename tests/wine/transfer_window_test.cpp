// Transfers through the real Dovra.exe and the stand-in pilot-xfer: instances side by side in one
// folder, and what the window says when pilot-xfer fails.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dovra_driver.h"
#include "stand_in_log.h"
#include "temp_folder.h"

namespace {

using driver::Dovra;
using testing::UnorderedElementsAre;

// A folder and a stand-in log for one test, gone again at its end.
class World {
public:
    World() { std::filesystem::create_directory(folder_); }

    // Dovra in the shared folder, the stand-in first on its PATH unless `withStandIn` is false.
    std::unique_ptr<Dovra> start(std::map<std::string, std::string> environment = {}, bool withStandIn = true) const
    {
        environment["DOVRA_STAND_IN_LOG"] = log_;
        driver::Options options{environment, withStandIn ? standInFolder() : ""};
        options.folder = folder_;
        return std::make_unique<Dovra>(options);
    }

    std::vector<StandInRecord> records() const { return readStandInLog(log_); }
    bool waitForRecords(std::size_t count) const
    {
        return driver::waitFor([&] { return records().size() >= count; }, 20000);
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    TempFolder world_{"transfer"};
    std::filesystem::path folder_ = world_.path() / "folder";
    std::string log_ = world_.file("stand-in.log");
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

TEST(TwoInstancesInOneFolder, EachRunsExactlyItsOwnCommandAlsoWhenBothStartAtOnce)
{
    World world;
    const auto a = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    const auto b = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    prepare(*a, *b);
    const std::string folder = world.folder().string();
    for (std::size_t round = 1; round <= 3; ++round) {
        a->click(ids::Backup);
        b->click(ids::Delete);
        ASSERT_TRUE(world.waitForRecords(2 * round)) << "round " << round << ": " << world.records().size() << " runs";
        driver::waitFor([&] { return world.records().size() > 2 * round; }, 300);
        const auto records = world.records();
        ASSERT_EQ(records.size(), 2 * round) << "round " << round;
        EXPECT_THAT(std::vector<StandInRecord>(records.end() - 2, records.end()),
                    UnorderedElementsAre(backupOfA(folder), deleteOfB(folder)))
            << "round " << round;
    }
    EXPECT_EQ(a->messageBox(300), nullptr);
    EXPECT_EQ(b->messageBox(300), nullptr);
}

TEST(TwoInstancesInOneFolder, AKilledInstancesRunningInterpreterKeepsItsFile)
{
    World world;
    auto a = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "2500"}});
    const auto b = world.start();
    prepare(*a, *b);
    a->click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return std::filesystem::exists(world.folder() / "p$xfer~.bat"); }));
    Sleep(500);  // its interpreter is in pilot-xfer now
    a.reset();
    b->click(ids::Delete);
    ASSERT_TRUE(world.waitForRecords(2)) << world.records().size() << " runs";
    const std::string folder = world.folder().string();
    EXPECT_THAT(world.records(), UnorderedElementsAre(backupOfA(folder), deleteOfB(folder)));
    EXPECT_EQ(b->messageBox(300), nullptr) << "B said: " << (b->messageBox(0) ? b->closeMessageBox() : "");
}

struct FailedRun {
    const char* what;
    std::map<std::string, std::string> environment;
    bool withStandIn;
    const char* message;  // nullptr: none
};

void PrintTo(const FailedRun& c, std::ostream* out) { *out << c.what; }

class TransferEnd : public testing::TestWithParam<FailedRun> {};

TEST_P(TransferEnd, IsReportedByTheWindowWhenPilotXferFails)
{
    World world;
    const auto dovra = world.start(GetParam().environment, GetParam().withStandIn);
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    if (GetParam().message) {
        EXPECT_EQ(dovra->closeMessageBox(), GetParam().message);
    } else {
        ASSERT_TRUE(world.waitForRecords(1));
        EXPECT_EQ(dovra->messageBox(1000), nullptr);
    }
    EXPECT_EQ(dovra->messageBox(500), nullptr) << "a second message";
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, TransferEnd,
    testing::Values(FailedRun{"success", {}, true, nullptr},
                    FailedRun{"status 3", {{"DOVRA_STAND_IN_EXIT", "3"}}, true,
                              "Backup failed: pilot-xfer ended with status 3."},
                    FailedRun{"no pilot-xfer", {}, false,
                              "Backup failed: pilot-xfer was not found. It is looked for in the current folder, then on "
                              "the PATH."}),
    [](const testing::TestParamInfo<FailedRun>& info) { return "case" + std::to_string(info.index); });

TEST(TransferEnd, ExitingWhileATransferRunsShowsNothingAfterTheWindowIsGone)
{
    World world;
    const auto dovra = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}, {"DOVRA_STAND_IN_EXIT", "3"}});
    dovra->type(ids::BDIR, "C:\\backup");
    dovra->click(ids::COMR + 2);
    dovra->click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return std::filesystem::exists(world.folder() / "p$xfer~.bat"); }));
    dovra->choose(ids::Exit);
    EXPECT_TRUE(dovra->exited());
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
    const auto dovra = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    dovra->click(ids::COMR + 2);
    dovra->click(ids::List);
    dovra->click(ids::List);
    EXPECT_EQ(dovra->closeMessageBox(), "A List on COM3 is still running. Wait until it has ended.");
    ASSERT_TRUE(world.waitForRecords(1));
    ASSERT_TRUE(driver::waitFor([&] { return !std::filesystem::exists(world.folder() / "p$xfer~.bat"); }));
    dovra->click(ids::List);
    ASSERT_TRUE(world.waitForRecords(2)) << world.records().size() << " runs";
    EXPECT_EQ(dovra->messageBox(0), nullptr);
}

// The console is in front while the transfer runs; at its end the window is, with the focus on the
// button that started it.
TEST(TransferEnd, TheWindowTakesTheForegroundBackWithTheFocusWhereItWas)
{
    World world;
    const auto dovra = world.start({{"DOVRA_STAND_IN_SLEEP_MS", "1500"}});
    dovra->click(ids::COMR + 2);
    dovra->click(ids::List);
    ASSERT_TRUE(driver::waitFor([&] { return GetForegroundWindow() && GetForegroundWindow() != dovra->window(); }))
        << "the console never came to the front";
    ASSERT_TRUE(world.waitForRecords(1));
    EXPECT_TRUE(driver::waitFor([&] { return GetForegroundWindow() == dovra->window(); }))
        << "the foreground is with " << GetForegroundWindow();
    EXPECT_TRUE(driver::waitFor([&] { return dovra->focusId() == ids::List; })) << "the focus is on " << dovra->focusId();
}

}  // namespace
