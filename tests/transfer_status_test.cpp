// The window's status at a glance without a window: the status bar's text while transfers run and
// once the last has ended, the taskbar's progress and flash, and the shell that reports each start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fake_log.h"
#include "fake_shell.h"
#include "transfer_status.h"

namespace {

using testing::ElementsAre;

// Keeps what the status sends to the bar in three separate lists. Order can be checked within a
// list, but not between a text and a progress value.
struct RecordingStatusBar : StatusBar {
    void show(const std::string& text) override { shown.push_back(text); }
    void showProgress(const BarProgress& progress) override { bars.push_back(progress); }
    void runClock(bool running) override { clock.push_back(running); }

    std::vector<std::string> shown;
    std::vector<BarProgress> bars;
    std::vector<bool> clock;  // each start and stop asked for
};

// Records state changes apart from fill values, so a test can show that a new value did not set
// the state again.
struct RecordingTaskbar : Taskbar {
    void progress(TaskbarProgress state) override { states.push_back(state); }
    void filled(std::uint64_t done, std::uint64_t total) override { values.emplace_back(done, total); }
    void flash() override { ++flashes; }

    std::vector<TaskbarProgress> states;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> values;
    int flashes = 0;
};

// Time stands still until a test adds to `now`, which makes the running times in the expected
// texts exact.
struct SetClock : Clock {
    std::uint64_t milliseconds() const override { return now; }
    std::uint64_t now = 5'000'000;
};

// The user's files as a case has them; a name the case does not give cannot be read.
struct FakeFacts : TransferFacts {
    // A folder that is not in the map gives nullopt, which is not the same as a folder with 0
    // files: only the first means that no total can be known.
    std::optional<std::size_t> databaseFilesIn(const std::string& folder) const override
    {
        const auto found = folders.find(folder);
        if (found == folders.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::vector<std::string>> linesOf(const std::string& file) const override
    {
        const auto found = files.find(file);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }

    std::map<std::string, std::size_t> folders;
    std::map<std::string, std::vector<std::string>> files;
};

// Everything one test needs, built afresh for it so that no transfer or recorded call carries
// over.
struct Rig {
    RecordingStatusBar bar;
    RecordingTaskbar taskbar;
    SetClock clock;
    ListedDatabases listed;
    FakeFacts facts;
    // Must stay the last member. Members are initialized in the order they are declared, and the
    // status takes references to the five above it.
    TransferStatus status{bar, taskbar, clock, listed, facts};
};

// The command line names no operation switch, file or folder, so transfers started this way have
// no total and their text is the running time alone, as in "Backup on COM1 running, 0:00".
TransferStart startOf(const std::string& operation, int port)
{
    return {operation, port, 9600, "pilot-xfer -p COM" + std::to_string(port), "Dovra: " + operation};
}

EndedTransfer endOf(const std::string& operation, int port, unsigned long status, const std::string& printed = "done")
{
    // The prepared ending brings its own times, which is why the expected texts say "at 09:07
    // after 0:02" however far the test has moved its clock.
    EndedTransfer ended = endedTransfer(operation, status, printed);
    // The port is what ties an end to its start, so it has to match the one given to startOf.
    ended.start.port = port;
    return ended;
}

struct EndedCase {
    const char* name;
    EndedTransfer transfer;
    const char* said;
};

// Changes the duration and leaves the start alone, so the end time in the text moves with it:
// 125'000 ms gives "at 09:09 after 2:05" in place of "at 09:07 after 0:02".
EndedTransfer lasting(EndedTransfer transfer, std::uint64_t ms)
{
    transfer.durationMs = ms;
    return transfer;
}

// Status 0 is not enough for "finished": a line such as "1 file failed." or "Unable to locate"
// makes it "finished with errors", while "0 files failed" does not. The first failure line is
// quoted if there is one, otherwise the last line that is not blank, and both without the spaces
// around them. Status 9009 is told as a program that was not found, without the printed words.
// Hours appear in a duration only when needed, as in 15:53:05, and the time of day wraps past
// midnight.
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

// The text is made from the ended transfer alone, so no rig or clock is needed here.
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
    // 42'400 ms is shown as 0:42, as a part of a second is dropped.
    rig.clock.now += 42'400;
    rig.status.tick();
    rig.status.ended(endOf("Backup", 1, 0), true);
    EXPECT_THAT(rig.bar.shown, ElementsAre("Backup on COM1 running, 0:00", "Backup on COM1 running, 0:42",
                                           "Backup on COM1 finished at 09:07 after 0:02: done"));
    EXPECT_THAT(rig.bar.clock, ElementsAre(true, false));
    // Once nothing runs, a tick must leave the bar alone. Otherwise a late one would overwrite the
    // text that tells how the last transfer ended.
    rig.status.tick();
    EXPECT_EQ(rig.bar.shown.size(), 3u) << "a tick after the end";
}

// Each transfer counts from its own start: after 3'000 and 62'000 ms the Backup is at 1:05 and the
// List at 1:02. The Backup's end is not told while the List still runs; its part just drops out of
// the text at once, without waiting for a tick.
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
    // The clock is asked to start with the first transfer and to stop with the last end, so the
    // second start and the first end add nothing to this list.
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
    // The two differ only in their start. 0:00 belongs to the one begun at 5'000 ms; had the newer
    // one been removed, the text would say 0:05.
    EXPECT_EQ(rig.bar.shown.back(), "Purge on COM1 running, 0:00");
}

// A row describes one transfer's ending and the full list of taskbar states it leads to. Repeated
// states are not in the list, because the status sends a state only when it changes.
struct ProgressCase {
    const char* name;
    unsigned long status;
    const char* printed;
    TransferEnding ending;
    std::vector<TaskbarProgress> states;  // at the start, at the end, at the next activation
};

// A closed console clears the taskbar even though "ERROR: x" was printed, while a console whose
// owner ended counts as an error even with status 0. Rows that end in None have no third state,
// since the activation after them finds nothing to clear.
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
    // An activation with no transfer before it must not send even None to the taskbar.
    rig.status.activated();
    EXPECT_TRUE(rig.taskbar.states.empty()) << "the taskbar was touched before any transfer";
    rig.status.started(startOf("Backup", 1));
    EndedTransfer ended = endOf("Backup", 1, GetParam().status, GetParam().printed);
    // endOf has no parameter for the ending, so it is put in afterwards, before the status sees
    // the transfer.
    ended.ending = GetParam().ending;
    rig.status.ended(ended, true);
    rig.status.activated();
    // The second activation checks that clearing happens once: another None would make the list
    // too long.
    rig.status.activated();
    EXPECT_EQ(rig.taskbar.states, GetParam().states);
    EXPECT_EQ(rig.taskbar.flashes, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, TaskbarProgressOf, testing::ValuesIn(progressCases),
                         [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

// The second start adds no state, as the taskbar is Busy already. The failed Fetch then shows
// Error over the running Backup, the activation takes that back to Busy because one transfer is
// left, and the last end clears it.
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
    // The second argument says whether the window is in the foreground. With false the button
    // flashes, even though the List is still running.
    rig.status.ended(endOf("Backup", 1, 0), false);
    EXPECT_EQ(rig.taskbar.flashes, 1);
    rig.status.ended(endOf("List", 2, 0), true);
    EXPECT_EQ(rig.taskbar.flashes, 1) << "an end in the foreground";
}

// WatchedShell passes calls on to the shell it wraps and tells the status about starts on the way.
// The status is told only after the wrapped shell has answered, since the answer decides whether
// there is a transfer at all.
TEST(WatchedShell, TellsTheStatusOfAStartOnlyWhenSomethingStarted)
{
    Rig rig;
    FakeShell shell;
    WatchedShell watched(shell, rig.status);
    // 0 means that nothing was started. Reporting it would leave a transfer in the bar whose end
    // never comes.
    shell.startReturns(0);
    EXPECT_EQ(watched.start("p$xfer~.bat", startOf("Backup", 1)), 0u);
    EXPECT_TRUE(rig.bar.shown.empty());
    // The answer that is not 0 comes back to the caller unchanged, and the later release has to
    // carry the same number.
    shell.startReturns(42);
    EXPECT_EQ(watched.start("p$xfer~.bat", startOf("Backup", 1)), 42u);
    EXPECT_THAT(rig.bar.shown, ElementsAre("Backup on COM1 running, 0:00"));
    EXPECT_EQ(watched.transferRunningOn(1), "Backup");
    watched.release("p$xfer~.bat", 42);
    EXPECT_EQ(shell.events.back(), ShellEvent::release("p$xfer~.bat", 42));
}

// pilot-xfer's line as a database begins, and once it is on disk.
std::string begun(int number, const std::string& name, bool onDisk = true)
{
    std::string tag = std::to_string(number);
    // The number is padded to four characters, so 1 becomes "[1   ]" and 142 becomes "[142 ]". A
    // number with more than four digits would be cut.
    tag.resize(4, ' ');
    // Without `onDisk` the line stops after the name, which is how it stands while the database is
    // still being read. The same line comes back longer in a later report.
    return "   [+][" + tag + "][crid] Backing up '" + name + "'" + (onDisk ? ", 1709 bytes, 14 KiB..." : "");
}

// The heading decides whether the list can serve as a total: the default one, about RAM alone,
// does, while one with RAM and ROM does not.
std::string listOf(const std::vector<std::string>& names, const char* heading = "Reading list of databases in RAM...")
{
    std::string output = std::string("   ") + heading + "\n";
    for (const std::string& name : names) output += name + "\n";
    // This closing line marks the list as whole. One broken off before it gives no total, as the
    // case that writes its list out by hand shows.
    return output + "   List complete. " + std::to_string(names.size()) + " files found.";
}

// Gives DB1 up to DB`count`, for totals too long to write out; a count of 0 gives an empty list.
std::vector<std::string> numberedNames(int count)
{
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back("DB" + std::to_string(n));
    return names;
}

// This and the two strings used with it in the table must stay above countCases: objects at
// namespace scope are initialized from top to bottom within a file, and the table copies their
// values.
const std::vector<std::string> fiveNames{"MemoDB", "AddressDB", "ToDoDB", "DatebookDB", "Unsaved Preferences"};
// The prompt with the command typed behind it, which stands at the top of a real console. It
// mentions pilot-xfer and a path, yet must not count as an item.
const std::string echo = "C:\\Backup>pilot-xfer -p COM1 -b C:\\Backup\n";

// Times are steps, not totals: reports after 1000 and 5000 put the second one at 6000 ms. Texts
// are the reverse, as each repeats the earlier lines still in the console.
struct Report {
    std::uint64_t afterMs;  // since the one before, or since the start
    std::string text;       // all the console holds so far
};

struct CountCase {
    const char* name;
    const char* operation;
    // For an Install, Merge, Fetch or Delete the total comes from the names in here; for a Restore
    // it comes from the folder named here, and for a Backup it can be lowered by the exclude list
    // named here.
    std::string commandLine;
    std::string listed;  // what a List on `listPort` printed before it, or nothing
    // All rows run their transfer on port 1, so 2 stands for a List of another organizer. It is
    // not used when `listed` is empty.
    int listPort;
    std::vector<Report> reports;
    const char* said;  // after the last report
};

// A failing case is named, not dumped as bytes.
void PrintTo(const CountCase& row, std::ostream* out)
{
    *out << row.name;
}

// Three paths, the last one quoted because of its space. Splitting at every space would give four
// files instead of three.
const std::string install3 = "pilot-xfer -p COM1 -i a.prc b.prc \"c d.prc\"";

// A total from a List is told as "about", one from the command or a folder as exact, and without
// one the text says "so far". Five names less the two that the exclude list shares with them leave
// "about 3". In the row with skipped ones, MemoDB's failure belongs to the line already begun, and
// the skipped, excluded and unchanged lines add three: 4 of about 5. Where MemoDB's line was
// whole, the failure names another database and counts as a second one. Paths are shortened to
// their last part.
const CountCase countCases[] = {
    {"BackupAfterAListIsOfAboutItsNames", "Backup", "pilot-xfer -p COM1 -b C:\\Backup", listOf(fiveNames), 1,
     {{1000, echo + "\n   Listening for incoming connection on COM1... connected!\n\n" + begun(1, "MemoDB", false)}},
     "Backup on COM1 running: 1 of about 5 databases, 'MemoDB', 0:01"},
    // The console shows the line's first half while the database is read.
    {"ALineSplitOverTwoReportsCountsOnce", "Backup", "pilot-xfer -p COM1 -b C:\\Backup", listOf(fiveNames), 1,
     {{1000, echo + begun(1, "MemoDB", false)},
      {1000, echo + begun(1, "MemoDB") + "\n" + begun(2, "AddressDB", false)},
      {1000, echo + begun(1, "MemoDB") + "\n" + begun(2, "AddressDB", false)}},
     "Backup on COM1 running: 2 of about 5 databases, 'AddressDB', 0:03"},
    {"AStartScrolledOutCountsFromTheLinesOwnNumber", "Sync", "pilot-xfer -p COM1 -s C:\\Backup", listOf(fiveNames), 1,
     {{1000, begun(3, "ToDoDB") + "\n" + begun(4, "DatebookDB", false)}},
     "Sync on COM1 running: 4 of about 5 databases, 'DatebookDB', 0:01"},
    // The numbers alone would count the lines seen again as new ones.
    {"OldestLinesGoneBetweenReportsAreNotCountedAgain", "Backup", "pilot-xfer -p COM1 -b C:\\Backup",
     listOf(fiveNames), 1,
     {{1000, echo + begun(1, "MemoDB") + "\n" + begun(2, "AddressDB") + "\n" + begun(3, "ToDoDB", false)},
      {1000, begun(2, "AddressDB") + "\n" + begun(3, "ToDoDB") + "\n" + begun(4, "DatebookDB", false)}},
     "Backup on COM1 running: 4 of about 5 databases, 'DatebookDB', 0:02"},
    {"SkippedOnesCountAndAFailureIsItsBegunDatabase", "Backup", "pilot-xfer -p COM1 -b C:\\Backup", listOf(fiveNames),
     1,
     {{1000, begun(1, "MemoDB", false)},
      {1000, begun(1, "MemoDB", false) +
                 "\n   [-][fail][memo] Failed, unable to retrieve 'MemoDB' from the ...\n"
                 "   [-][skip][psys] Skipping OS file 'Graffiti ShortCuts'.\n"
                 "   [-][excl][todo] Excluding 'ToDoDB'\n"
                 "   [-][unch] Unchanged, skipping C:\\Backup\\AddressDB.pdb"}},
     "Backup on COM1 running: 4 of about 5 databases, 'AddressDB.pdb', 0:02"},
    {"AFailureAfterAWholeLineIsAnotherDatabase", "Backup", "pilot-xfer -p COM1 -b C:\\Backup", listOf(fiveNames), 1,
     {{1000, begun(1, "MemoDB") + "\n   [-][fail][addr] Failed, unable to retrieve 'AddressDB' from the ..."}},
     "Backup on COM1 running: 2 of about 5 databases, 'AddressDB', 0:01"},
    // The organizer gained databases since its List.
    {"ATotalBelowTheCountBecomesTheCount", "Update", "pilot-xfer -p COM1 -u C:\\Backup",
     listOf({"MemoDB", "AddressDB"}), 1,
     {{1000, begun(1, "MemoDB") + "\n" + begun(2, "AddressDB") + "\n" + begun(3, "ToDoDB", false)}},
     "Update on COM1 running: 3 of about 3 databases, 'ToDoDB', 0:01"},
    {"TheExcludeListsNamesAreTakenOff", "Backup", "pilot-xfer -p COM1 -e \"C:\\My Lists\\excl.txt\" -b C:\\Backup",
     listOf(fiveNames), 1, {{1000, begun(1, "MemoDB", false)}},
     "Backup on COM1 running: 1 of about 3 databases, 'MemoDB', 0:01"},
    {"AnExcludeListThatCannotBeReadTakesNothingOff", "Backup", "pilot-xfer -p COM1 -e C:\\gone.txt -b C:\\Backup",
     listOf(fiveNames), 1, {{1000, begun(1, "MemoDB", false)}},
     "Backup on COM1 running: 1 of about 5 databases, 'MemoDB', 0:01"},
    // No backup takes ROM's databases.
    {"AListWithRomGivesNoTotal", "Backup", "pilot-xfer -p COM1 -b C:\\Backup",
     listOf(fiveNames, "Reading list of databases in RAM and ROM..."), 1, {{1000, begun(1, "MemoDB", false)}},
     "Backup on COM1 running: 1 database so far, 'MemoDB', 0:01"},
    {"AListOnAnotherPortGivesNoTotal", "Backup", "pilot-xfer -p COM1 -b C:\\Backup", listOf(fiveNames), 2,
     {{1000, begun(1, "MemoDB") + "\n" + begun(2, "AddressDB", false)}},
     "Backup on COM1 running: 2 databases so far, 'AddressDB', 0:01"},
    {"ABrokenOffListGivesNoTotal", "Backup", "pilot-xfer -p COM1 -b C:\\Backup",
     "   Reading list of databases in RAM...\nMemoDB\nAddressDB", 1, {{1000, begun(1, "MemoDB", false)}},
     "Backup on COM1 running: 1 database so far, 'MemoDB', 0:01"},
    {"NothingBegunYetSaysNoneOfTheTotal", "Install", install3, "", 0,
     {{1000, "C:\\Backup>" + install3 + "\n   Listening for incoming connection on COM1..."}},
     "Install on COM1 running: 0 of 3 files, 0:01"},
    {"AnInstallLineRewrittenWithCarriageReturnsCountsOnce", "Install", install3, "", 0,
     {{1000, "   Installing 'a.prc'... 10%\r   Installing 'a.prc'... 100%"},
      {1000, "   Installing 'a.prc'... 100%\n   Installing 'b.prc'... 5%\r   Installing 'b.prc'... 50%"}},
     "Install on COM1 running: 2 of 3 files, 'b.prc', 0:02"},
    {"MergeOfOnePath", "Merge", "pilot-xfer -p COM1 -m C:\\Backup\\memo.pdb", "", 0,
     {{1000, "Merging C:\\Backup\\memo.pdb..."}}, "Merge on COM1 running: 1 of 1 file, 'memo.pdb', 0:01"},
    {"FetchOfTheNamesInTheCommand", "Fetch", "pilot-xfer -p COM1 -f MemoDB \"Address DB\" ToDoDB", "", 0,
     {{1000, "   Fetching MemoDB.pdb...\n   Fetching Address DB.pdb..."}},
     "Fetch on COM1 running: 2 of 3 databases, 'Address DB.pdb', 0:01"},
    {"DeleteOfOne", "Delete", "pilot-xfer -p COM1 -d MemoDB", "", 0, {{2000, "Deleting 'MemoDB'..."}},
     "Delete on COM1 running: 1 of 1 database, 'MemoDB', 0:02"},
    {"RestoreOfTheDatabaseFilesInItsFolder", "Restore", "pilot-xfer -p COM1 -r C:\\Backup", "", 0,
     {{1000, "Restoring C:\\Backup\\MemoDB.pdb...\nRestoring C:\\Backup\\AddressDB.pdb..."}},
     "Restore on COM1 running: 2 of 4 files, 'AddressDB.pdb', 0:01"},
    {"RestoreOfAFolderThatCannotBeReadHasNoTotal", "Restore", "pilot-xfer -p COM1 -r \"C:\\No Such\"", "", 0,
     {{1000, "Restoring C:\\No Such\\MemoDB.pdb..."}}, "Restore on COM1 running: 1 file so far, 'MemoDB.pdb', 0:01"},
    {"ListCountsItsNames", "List", "pilot-xfer -p COM1 -l", "", 0,
     {{1000, "C:\\Backup>pilot-xfer -p COM1 -l\n   Reading list of databases in RAM...\nMemoDB"},
      {1000, "C:\\Backup>pilot-xfer -p COM1 -l\n   Reading list of databases in RAM...\nMemoDB\nAddressDB\nToDoDB"}},
     "List on COM1 running: 3 databases so far, 'ToDoDB', 0:02"},
    {"PurgeSaysItsTimeAlone", "Purge", "pilot-xfer -p COM1 -P", "", 0, {{1000, "Purging deleted records..."}},
     "Purge on COM1 running, 0:01"},
    // Three items in 15 seconds after the first: 5 seconds each, 6 more and the one in hand.
    {"TheTimeLeftAtTheRateSoFar", "Install", "pilot-xfer -p COM1 -i a b c d e f g h i j", "", 0,
     {{1000, "Installing 'a'..."},
      {5000, "Installing 'a'...\nInstalling 'b'..."},
      {5000, "Installing 'a'...\nInstalling 'b'...\nInstalling 'c'..."},
      {5000, "Installing 'a'...\nInstalling 'b'...\nInstalling 'c'...\nInstalling 'd'..."}},
     "Install on COM1 running: 4 of 10 files, 'd', 0:16, less than a minute left"},
    // 10 seconds a database, 138 more and the one in hand: 1,390 seconds.
    {"TheTimeLeftInWholeMinutes", "Backup", "pilot-xfer -p COM1 -b C:\\Backup", listOf(numberedNames(142)), 1,
     {{1000, begun(1, "DB1", false)},
      {10000, begun(1, "DB1") + "\n" + begun(2, "DB2", false)},
      {10000, begun(1, "DB1") + "\n" + begun(2, "DB2") + "\n" + begun(3, "DB3", false)},
      {10000, begun(1, "DB1") + "\n" + begun(2, "DB2") + "\n" + begun(3, "DB3") + "\n" + begun(4, "DB4", false)}},
     "Backup on COM1 running: 4 of about 142 databases, 'DB4', 0:31, about 23 min left"},
};

class ConsoleCount : public testing::TestWithParam<CountCase> {};

// Plays a row in the order of real use: an earlier List if there is one, the start, then the
// reports, each at its own time. The checked text therefore depends on the count, the total and
// the clock together.
TEST_P(ConsoleCount, SaysHowManyAreDoneOfHowManyAndTheOneInHand)
{
    const CountCase& row = GetParam();
    Rig rig;
    // The 4 behind "2 of 4 files" in the Restore row. The folder "C:\\No Such" is left out on
    // purpose of the map, so its row ends without a total.
    rig.facts.folders["C:\\Backup"] = 4;
    rig.facts.files["C:\\My Lists\\excl.txt"] = {"AddressDB", "  ToDoDB  ", "NotListed"};
    // The List has to be handed over before the start, so that its names are there for the
    // transfer's total. An empty `listed` means that no List ran, not that one found nothing.
    if (!row.listed.empty()) {
        EndedTransfer list = endOf("List", row.listPort, 0, row.listed);
        rig.listed.transferEnded(list);
    }
    // 7 is the number that later reports are matched by. It has to be the same in the loop below,
    // or the count would stay at nothing begun.
    rig.status.started({row.operation, 1, 9600, row.commandLine, "Dovra"}, 7);
    for (const Report& report : row.reports) {
        // The clock moves before the report goes in, because the time at which an item is first
        // seen sets the rate. In the row of 142, items 1 and 4 are seen at 1000 and 31'000 ms: 10
        // seconds each, and 138 more with the one in hand make 1'390 seconds, about 23 minutes.
        rig.clock.now += report.afterMs;
        rig.status.reported(7, report.text);
    }
    // The clock has not moved since the last report, so the text shows the sum of the row's steps:
    // 1000 and three times 5000 give 0:16.
    rig.status.tick();
    EXPECT_EQ(rig.bar.shown.back(), row.said);
}

INSTANTIATE_TEST_SUITE_P(Texts, ConsoleCount, testing::ValuesIn(countCases),
                         [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(TransferStatus, AReportOfAnotherTaskCountsNothing)
{
    Rig rig;
    rig.status.started({"Install", 1, 9600, install3, "Dovra"}, 7);
    // The text would count as one file if it came from task 7. From task 8, which no transfer was
    // started with, it must change nothing, and the text stays at 0 of 3.
    rig.status.reported(8, "Installing 'a.prc'...");
    rig.clock.now += 1000;
    rig.status.tick();
    EXPECT_EQ(rig.bar.shown.back(), "Install on COM1 running: 0 of 3 files, 0:01");
}

// Both the items done and the totals are added up: 1 of 3 and 0 of 1 give 1 of 4, then 2 of 4 once
// the Delete has begun its database. An ended transfer leaves with both its numbers, so the sum
// falls back to 1 of 3.
TEST(TransferStatus, TheProgressBarAndTheTaskbarFillToTheSumOfWhatRuns)
{
    Rig rig;
    rig.status.started({"Install", 1, 9600, install3, "Dovra"}, 7);
    rig.status.reported(7, "Installing 'a.prc'...");
    rig.status.started({"Delete", 2, 9600, "pilot-xfer -p COM2 -d MemoDB", "Dovra"}, 8);
    rig.status.reported(8, "Deleting 'MemoDB'...");
    // The same text again brings no new line, so neither the bar nor the taskbar gets another
    // value.
    rig.status.reported(8, "Deleting 'MemoDB'...");
    rig.status.ended(endOf("Delete", 2, 0), true);
    rig.status.ended(endOf("Install", 1, 0), true);
    using Kind = BarProgress::Kind;
    EXPECT_THAT(rig.bar.bars, ElementsAre(BarProgress{Kind::Filled, 0, 3}, BarProgress{Kind::Filled, 1, 3},
                                          BarProgress{Kind::Filled, 1, 4}, BarProgress{Kind::Filled, 2, 4},
                                          BarProgress{Kind::Filled, 1, 3}, BarProgress{Kind::Hidden, 0, 0}));
    // Filled is set once, and the later changes arrive as values alone.
    EXPECT_THAT(rig.taskbar.states, ElementsAre(TaskbarProgress::Filled, TaskbarProgress::None));
    EXPECT_THAT(rig.taskbar.values, ElementsAre(std::pair<std::uint64_t, std::uint64_t>(0, 3), std::pair(1ull, 3ull),
                                                std::pair(1ull, 4ull), std::pair(2ull, 4ull), std::pair(1ull, 3ull)));
}

// The Backup has neither a List nor a total, and one such transfer is enough to make the sum
// unknown: the bar goes from Filled to Moving although the Install's 3 files are known. When the
// Backup has gone, the bar returns to 0 of 3.
TEST(TransferStatus, WithoutATotalTheBarMovesAndTheTaskbarIsBusyUntilAFailureShowsRed)
{
    Rig rig;
    rig.status.started({"Install", 1, 9600, install3, "Dovra"}, 7);
    rig.status.started({"Backup", 2, 9600, "pilot-xfer -p COM2 -b C:\\Backup", "Dovra"}, 8);
    rig.status.reported(8, begun(1, "MemoDB", false));
    rig.status.ended(endOf("Backup", 2, 3), true);
    rig.status.ended(endOf("Install", 1, 0), true);
    rig.status.activated();
    using Kind = BarProgress::Kind;
    EXPECT_THAT(rig.bar.bars, ElementsAre(BarProgress{Kind::Filled, 0, 3}, BarProgress{Kind::Moving, 0, 0},
                                          BarProgress{Kind::Filled, 0, 3}, BarProgress{Kind::Hidden, 0, 0}));
    // The failure stays on the taskbar through the Install's end, which adds no state of its own.
    // Only the activation clears it, and as nothing runs any more it goes to None.
    EXPECT_THAT(rig.taskbar.states, ElementsAre(TaskbarProgress::Filled, TaskbarProgress::Busy, TaskbarProgress::Error,
                                                TaskbarProgress::None));
    // No second (0, 3) is sent when the bar fills again, because the taskbar is showing the error
    // at that time.
    EXPECT_THAT(rig.taskbar.values, ElementsAre(std::pair<std::uint64_t, std::uint64_t>(0, 3)));
}

}  // namespace
