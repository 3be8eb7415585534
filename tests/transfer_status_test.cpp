// The window's status at a glance without a window: the status bar's text while transfers run and
// once the last has ended, the taskbar's progress and flash, and the shell that reports each start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_log.h"
#include "fake_shell.h"
#include "transfer_status.h"

namespace {

using testing::ElementsAre;

struct RecordingStatusBar : StatusBar {
    void show(const std::string& text) override { shown.push_back(text); }
    void runClock(bool running) override { clock.push_back(running); }

    std::vector<std::string> shown;
    std::vector<bool> clock;  // each start and stop asked for
};

struct RecordingTaskbar : Taskbar {
    void progress(TaskbarProgress state) override { states.push_back(state); }
    void flash() override { ++flashes; }

    std::vector<TaskbarProgress> states;
    int flashes = 0;
};

struct SetClock : Clock {
    std::uint64_t milliseconds() const override { return now; }
    std::uint64_t now = 5'000'000;
};

struct Rig {
    RecordingStatusBar bar;
    RecordingTaskbar taskbar;
    SetClock clock;
    TransferStatus status{bar, taskbar, clock};
};

TransferStart startOf(const std::string& operation, int port)
{
    return {operation, port, 9600, "pilot-xfer -p COM" + std::to_string(port), "Dovra: " + operation};
}

EndedTransfer endOf(const std::string& operation, int port, unsigned long status, const std::string& printed = "done")
{
    EndedTransfer ended = endedTransfer(operation, status, printed);
    ended.start.port = port;
    return ended;
}

struct ElapsedCase {
    std::uint64_t ms;
    const char* text;
};

class Elapsed : public testing::TestWithParam<ElapsedCase> {};

TEST_P(Elapsed, InWholeSecondsWithHoursOnlyOnceThereIsOne)
{
    EXPECT_EQ(elapsedText(GetParam().ms), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, Elapsed, testing::Values(
    ElapsedCase{0, "0:00"}, ElapsedCase{999, "0:00"}, ElapsedCase{42'000, "0:42"}, ElapsedCase{125'900, "2:05"},
    ElapsedCase{3'599'999, "59:59"}, ElapsedCase{3'600'000, "1:00:00"}, ElapsedCase{3'725'000, "1:02:05"},
    ElapsedCase{36'000'000 * 3, "30:00:00"}));

struct EndedCase {
    const char* name;
    EndedTransfer transfer;
    const char* said;
};

EndedTransfer lasting(EndedTransfer transfer, std::uint64_t ms)
{
    transfer.durationMs = ms;
    return transfer;
}

const EndedCase endedCases[] = {
    {"FinishedWithTheLastLineThatIsNotBlank",
     lasting(endedTransfer("Backup", 0, "   RAM backup complete. 42 files backed up, 0 skipped, 0 files failed.\n  \n"), 125'000),
     "Backup on COM1 finished at 09:09 after 2:05: RAM backup complete. 42 files backed up, 0 skipped, 0 files failed."},
    {"FinishedWithoutALine", endedTransfer("Purge", 0, ""), "Purge on COM1 finished at 09:07 after 0:02"},
    {"WithErrorsWithTheFirstThatNamesAFailure",
     endedTransfer("Fetch", 0, "   Unable to locate app/database 'NoSuchDB', fetch skipped.\n   Did you spell it correctly?\n"
                               "Unable to locate app/database 'Other', fetch skipped.\n"),
     "Fetch on COM1 finished with errors at 09:07 after 0:02: Unable to locate app/database 'NoSuchDB', fetch skipped."},
    {"WithErrorsNamedBeforeTheCount",
     endedTransfer("Backup", 0, "RAM backup complete. 1 files backed up, 0 skipped, 1 file failed.\nFailed, unable to retrieve 'MemoDB'"),
     "Backup on COM1 finished with errors at 09:07 after 0:02: Failed, unable to retrieve 'MemoDB'"},
    {"FailedWithAStatusAndItsFirstFailureLine",
     endedTransfer("Fetch", 3, "Fetching 'A'\nConnection broken - Exiting.\nUnable to locate app/database 'B', fetch skipped.\nbye\n"),
     "Fetch on COM1 failed with status 3 at 09:07 after 0:02: Connection broken - Exiting."},
    {"FailedWithAStatusAndNoFailureLineWithItsLastLine", endedTransfer("Fetch", 3, "Fetching 'A'\nbye\n"),
     "Fetch on COM1 failed with status 3 at 09:07 after 0:02: bye"},
    {"StoppedWithTheFailureBeforeIt",
     endedTransfer("Backup", 0, "   [-][fail][psys] Failed, unable to retrieve 'MemoDB'\n   [+][1   ][psys] Backing up 'ToDoDB'\n^C",
                   TransferEnding::StoppedWithCtrlC),
     "Backup on COM1 stopped with Ctrl+C at 09:07 after 0:02: [-][fail][psys] Failed, unable to retrieve 'MemoDB'"},
    {"FailedWithAStatusThatPrintedNothing", endedTransfer("Restore", 1, ""),
     "Restore on COM1 failed with status 1 at 09:07 after 0:02"},
    {"NotFoundWithoutCmdsWords",
     endedTransfer("Install", 9009, "'pilot-xfer' is not recognized as an internal or external command,\n"),
     "Install on COM1 could not start at 09:07: pilot-xfer was not found."},
    {"ConsoleClosedWithWhatItShowedLast",
     endedTransfer("Sync", 3221225786ul, "   [+][1   ][psys] Backing up 'MemoDB'", TransferEnding::ConsoleClosed),
     "Sync on COM1 console closed at 09:07 after 0:02: [+][1   ][psys] Backing up 'MemoDB'"},
    {"OwnerEndedWithWhatItShowedLast",
     endedTransfer("Backup", 0, "   [+][1   ][psys] Backing up 'MemoDB'", TransferEnding::OwnerEnded),
     "Backup on COM1 failed, its console's owner ended unexpectedly at 09:07 after 0:02: [+][1   ][psys] Backing up "
     "'MemoDB'"},
    {"PastMidnight", lasting(endedTransfer("Backup", 0, ""), 15 * 3'600'000 + 53 * 60'000 + 5'000),
     "Backup on COM1 finished at 01:00 after 15:53:05"},
};

class EndedStatus : public testing::TestWithParam<EndedCase> {};

TEST_P(EndedStatus, SaysHowItWentWhenAndWithItsLine)
{
    EXPECT_EQ(endedStatusText(GetParam().transfer), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndedStatus, testing::ValuesIn(endedCases),
                         [](const testing::TestParamInfo<EndedCase>& info) { return info.param.name; });

TEST(TransferStatus, CountsTheRunningTimeWhileTheClockRunsAndTellsTheEnd)
{
    Rig rig;
    rig.status.started(startOf("Backup", 1));
    rig.clock.now += 42'400;
    rig.status.tick();
    rig.status.ended(endOf("Backup", 1, 0), true);
    EXPECT_THAT(rig.bar.shown, ElementsAre("Backup on COM1 running, 0:00", "Backup on COM1 running, 0:42",
                                           "Backup on COM1 finished at 09:07 after 0:02: done"));
    EXPECT_THAT(rig.bar.clock, ElementsAre(true, false));
    rig.status.tick();
    EXPECT_EQ(rig.bar.shown.size(), 3u) << "a tick after the end";
}

TEST(TransferStatus, TwoAtOnceAreToldSideBySideUntilTheLastHasEnded)
{
    Rig rig;
    rig.status.started(startOf("Backup", 1));
    rig.clock.now += 3'000;
    rig.status.started(startOf("List", 7));
    rig.clock.now += 62'000;
    rig.status.tick();
    rig.status.ended(endOf("Backup", 1, 0), true);
    rig.clock.now += 1'000;
    rig.status.tick();
    rig.status.ended(endOf("List", 7, 0, "Reading list of databases in RAM...\nMemoDB\nList complete. 1 files found."), true);
    EXPECT_THAT(rig.bar.shown,
                ElementsAre("Backup on COM1 running, 0:00", "Backup on COM1 running, 0:03; List on COM7 running, 0:00",
                            "Backup on COM1 running, 1:05; List on COM7 running, 1:02", "List on COM7 running, 1:02",
                            "List on COM7 running, 1:03",
                            "List on COM7 finished at 09:07 after 0:02: List complete. 1 files found."));
    EXPECT_THAT(rig.bar.clock, ElementsAre(true, false)) << "one clock for both";
}

// The same port again before the first one's end was told: the older one is the one that ended.
TEST(TransferStatus, AnEndOnAPortEndsItsOldestTransfer)
{
    Rig rig;
    rig.status.started(startOf("Purge", 1));
    rig.clock.now += 5'000;
    rig.status.started(startOf("Purge", 1));
    rig.status.ended(endOf("Purge", 1, 0), true);
    EXPECT_EQ(rig.bar.shown.back(), "Purge on COM1 running, 0:00");
}

struct ProgressCase {
    const char* name;
    unsigned long status;
    const char* printed;
    TransferEnding ending;
    std::vector<TaskbarProgress> states;  // at the start, at the end, at the next activation
};

const ProgressCase progressCases[] = {
    {"Finished", 0, "done", TransferEnding::Exited, {TaskbarProgress::Busy, TaskbarProgress::None}},
    {"FinishedWithErrors", 0, "1 file failed.", TransferEnding::Exited,
     {TaskbarProgress::Busy, TaskbarProgress::Error, TaskbarProgress::None}},
    {"FailedWithAStatus", 3, "", TransferEnding::Exited,
     {TaskbarProgress::Busy, TaskbarProgress::Error, TaskbarProgress::None}},
    {"NotFound", 9009, "", TransferEnding::Exited, {TaskbarProgress::Busy, TaskbarProgress::Error, TaskbarProgress::None}},
    {"ConsoleClosed", 0, "ERROR: x", TransferEnding::ConsoleClosed, {TaskbarProgress::Busy, TaskbarProgress::None}},
    {"OwnerEnded", 0, "", TransferEnding::OwnerEnded,
     {TaskbarProgress::Busy, TaskbarProgress::Error, TaskbarProgress::None}},
};

class TaskbarProgressOf : public testing::TestWithParam<ProgressCase> {};

TEST_P(TaskbarProgressOf, IsBusyWhileItRunsAndAnErrorUntilTheWindowIsActivated)
{
    Rig rig;
    rig.status.activated();
    EXPECT_TRUE(rig.taskbar.states.empty()) << "the taskbar was touched before any transfer";
    rig.status.started(startOf("Backup", 1));
    EndedTransfer ended = endOf("Backup", 1, GetParam().status, GetParam().printed);
    ended.ending = GetParam().ending;
    rig.status.ended(ended, true);
    rig.status.activated();
    rig.status.activated();
    EXPECT_EQ(rig.taskbar.states, GetParam().states);
    EXPECT_EQ(rig.taskbar.flashes, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, TaskbarProgressOf, testing::ValuesIn(progressCases),
                         [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

TEST(TransferStatus, AFailureWhileAnotherRunsKeepsTheErrorUntilActivatedThenBusy)
{
    Rig rig;
    rig.status.started(startOf("Backup", 1));
    rig.status.started(startOf("Fetch", 2));
    rig.status.ended(endOf("Fetch", 2, 3), true);
    rig.status.activated();
    rig.status.ended(endOf("Backup", 1, 0), true);
    EXPECT_THAT(rig.taskbar.states, ElementsAre(TaskbarProgress::Busy, TaskbarProgress::Error, TaskbarProgress::Busy,
                                                TaskbarProgress::None));
}

TEST(TransferStatus, AnEndOutsideTheForegroundFlashesTheButtonOnce)
{
    Rig rig;
    rig.status.started(startOf("Backup", 1));
    rig.status.started(startOf("List", 2));
    rig.status.ended(endOf("Backup", 1, 0), false);
    EXPECT_EQ(rig.taskbar.flashes, 1);
    rig.status.ended(endOf("List", 2, 0), true);
    EXPECT_EQ(rig.taskbar.flashes, 1) << "an end in the foreground";
}

TEST(WatchedShell, TellsTheStatusOfAStartOnlyWhenSomethingStarted)
{
    Rig rig;
    FakeShell shell;
    WatchedShell watched(shell, rig.status);
    shell.startReturns(0);
    EXPECT_EQ(watched.start("p$xfer~.bat", startOf("Backup", 1)), 0u);
    EXPECT_TRUE(rig.bar.shown.empty());
    shell.startReturns(42);
    EXPECT_EQ(watched.start("p$xfer~.bat", startOf("Backup", 1)), 42u);
    EXPECT_THAT(rig.bar.shown, ElementsAre("Backup on COM1 running, 0:00"));
    EXPECT_EQ(watched.transferRunningOn(1), "Backup");
    watched.release("p$xfer~.bat", 42);
    EXPECT_EQ(shell.events.back(), ShellEvent::release("p$xfer~.bat", 42));
}

}  // namespace
