// The measurements in their short form: each must run and measure what it claims. Speed targets
// are the benchmark's business, not the test's.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "bench_table.h"
#include "child_process.h"
#include "console_memory.h"
#include "folder_reading.h"
#include "latency.h"
#include "log_copy.h"
#include "log_size.h"
#include "pe_imports.h"
#include "progress_cost.h"
#include "resource_counts.h"
#include "sizes.h"
#include "soak.h"
#include "startup.h"
#include "stats.h"
#include "temp_folder.h"
#include "transfer_log.h"

namespace {

class BenchSmoke : public testing::Test {
protected:
    // Runs after each test of the fixture. A round that fails is only noted in the list and raises
    // nothing, so without this check a test could pass on the rounds that were left.
    void TearDown() override { EXPECT_EQ(failed.names(), std::vector<std::string>{}); }

    BenchPaths paths = locateBenchPaths();
    FailedRounds failed;
};

TEST_F(BenchSmoke, StartupTimesAndMeasuresDovraAndBothFloors)
{
    StartupFigures figures = measureStartup(paths, 3, failed);
    EXPECT_EQ(figures.pairs, 3);
    EXPECT_GT(figures.dovraMs, 0);
    // 1u << 20 is 1048576 bytes, one MiB: a floor for a believable figure, not a target.
    EXPECT_GT(figures.dovraPeakBytes, 1u << 20);
    for (const FloorFigures* floor : {&figures.bare, &figures.themed}) {
        EXPECT_GT(floor->floorMs, 0);
        EXPECT_GT(floor->floorPeakBytes, 1u << 20);
        EXPECT_GT(floor->timeRatioLowerQuartile, 0);
        // The two checks together keep the quartiles in order around the middle ratio, whatever
        // the machine's speed.
        EXPECT_LE(floor->timeRatioLowerQuartile, floor->timeRatio);
        EXPECT_LE(floor->timeRatio, floor->timeRatioUpperQuartile);
        EXPECT_GT(floor->memoryRatio, 0);
    }
}

// The parameter carries the address of the caller's counter. Returning TRUE keeps the enumeration
// going; FALSE would stop it at the first child.
BOOL CALLBACK countChild(HWND, LPARAM param)
{
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

// EnumChildWindows also visits the children of children, so nested controls count too.
int childWindows(HWND window)
{
    int count = 0;
    EnumChildWindows(window, countChild, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The full path of the common controls DLL the process has loaded, in lower case (a DLL loaded
// through a program's imports is named as its import table writes it), or empty.
std::string commonControlsOf(HANDLE process)
{
    HMODULE modules[512];
    DWORD bytes = 0;
    // Two programs whose modules cannot be read would compare equal, but this text holds no
    // "winsxs", so the last check of the test still fails.
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes)) return "(modules not readable)";
    // The byte count is what the whole module list needs, which may be more than the array holds,
    // so the loop is bounded by both.
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < std::size(modules); ++i) {
        char path[MAX_PATH] = {};
        GetModuleFileNameExA(process, modules[i], path, MAX_PATH);
        std::string lower = path;
        // The character is taken as unsigned because tolower is undefined for the negative values
        // that a plain char can have.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // The ending is 13 characters long with its backslash, so a DLL whose name merely ends in
        // "comctl32.dll" does not match. The length is checked first because compare throws when
        // its start lies past the end.
        if (lower.size() >= 13 && lower.compare(lower.size() - 13, 13, "\\comctl32.dll") == 0) return lower;
    }
    return {};
}

struct WindowSeen {
    int controls;
    std::string commonControls;
};

// Starts the program, waits until its window shows, looks, and closes it again. A window that does
// not come or a program that does not end in time raises, and the destructor of ChildProcess then
// ends the process.
WindowSeen startAndLook(const std::string& program, const std::string& folder)
{
    // The quotes keep a program path with spaces in one piece on the command line.
    ChildProcess process('"' + program + '"', folder);
    const HWND window = waitForVisibleWindow(process, 20000);
    // Both readings need the program alive: its windows and its module list are gone once it has
    // been closed.
    const WindowSeen seen{childWindows(window), commonControlsOf(process.handle())};
    closeAndWait(window, process, 20000);
    return seen;
}

// The themed floor is only a floor while it costs what Dovra's look costs: as many controls, drawn
// by the same common controls.
TEST_F(BenchSmoke, ThemedFloorHasDovrasControlsAndCommonControls)
{
    const WindowSeen dovra = startAndLook(paths.dovra, paths.windowFolder);
    const WindowSeen themed = startAndLook(paths.themedWindow, paths.windowFolder);
    const WindowSeen bare = startAndLook(paths.bareWindow, paths.windowFolder);
    EXPECT_EQ(themed.controls, dovra.controls);
    // Without this, two programs that both show no controls would pass the comparison above.
    EXPECT_GT(dovra.controls, 0);
    EXPECT_EQ(bare.controls, 0);
    EXPECT_EQ(themed.commonControls, dovra.commonControls);
    // The themed common controls are loaded from Windows' side-by-side store, the winsxs folder,
    // and the older ones from the system folder. Equal paths alone would also be found if both
    // programs had loaded the older DLL.
    EXPECT_NE(dovra.commonControls.find("winsxs"), std::string::npos) << dovra.commonControls;
}

TEST_F(BenchSmoke, LatencyRunsTheSameCommandBothWays)
{
    LatencyFigures figures = measureLatency(paths, 2, failed);
    EXPECT_GT(figures.clickMs, 0);
    EXPECT_GT(figures.directMs, 0);
    EXPECT_EQ(figures.clickCommand, figures.directCommand);
    // A search backwards from position 0 can match only at the very start, so this tests a prefix;
    // what follows it in the command is left open.
    EXPECT_EQ(figures.clickCommand.rfind("PILOTRATE=9600 -p COM3 -b C:\\dovra-bench", 0), 0u) << figures.clickCommand;
}

// With a log of two Backups in place of the full one.
TEST_F(BenchSmoke, LogSizeTimesBothWindowsAndTheFloorAndFindsTheListsLogEntry)
{
    // 102400 bytes, which must come out as more than twice backupLines lines below.
    const std::size_t filled = 100 * 1024;
    const LogSizeFigures figures = measureLogSize(paths, 2, filled, failed);
    EXPECT_EQ(figures.rounds, 2);
    // The rounds that gave a figure are counted apart for the opening and for the stall, so a kind
    // of round that dropped out shows here.
    EXPECT_EQ(figures.openRounds, 2);
    EXPECT_EQ(figures.stallRounds, 2);
    EXPECT_GE(figures.fullBytes, filled);
    EXPECT_GT(figures.fullLines, static_cast<std::size_t>(2 * backupLines));
    // The same three checks for each ratio: above zero, and its quartiles in order around the
    // median.
    for (const Spread<double>* ratio : {&figures.openRatio, &figures.entryRatio, &figures.floorRatio}) {
        EXPECT_GT(ratio->lowerQuartile, 0);
        EXPECT_LE(ratio->lowerQuartile, ratio->median);
        EXPECT_LE(ratio->median, ratio->upperQuartile);
    }
    for (const double ms : {figures.openFullMs, figures.openOneMs, figures.entryFullMs, figures.entryEmptyMs,
                            figures.floorMs, figures.stallEmptyMs, figures.stallFullMs, figures.ownerEndEmptyMs})
        EXPECT_GT(ms, 0);
    EXPECT_LE(figures.stallEmptyMs, figures.longestStallEmptyMs);
    EXPECT_LE(figures.stallFullMs, figures.longestStallFullMs);
    // The stand-in prints Backup lines, not a list.
    const std::string header = "  List on COM3 at 9600: ended without a whole list, status 0";
    EXPECT_NE(figures.listEntry.find(header), std::string::npos) << figures.listEntry;
    // The line break in front requires the command to begin a line of its own in the entry, and
    // the same goes for the first line of output looked for below.
    EXPECT_NE(figures.listEntry.find("\r\npilot-xfer -p COM3 -l"), std::string::npos) << figures.listEntry;
    EXPECT_NE(figures.listEntry.find("\r\n[+][20][RAM ] Backing up 'BenchDB20'"), std::string::npos)
        << figures.listEntry;
}

// The whole log reaches the clipboard in every round, or the measurement raises.
TEST_F(BenchSmoke, LogCopyFillsTheLogToItsBoundAndTimesTheKeysAndTheFloor)
{
    // This measurement is not handed the list of failed rounds, so the check after the test tells
    // nothing about it; the count of rounds and a raised failure do.
    const LogCopyFigures figures = measureLogCopy(2);
    EXPECT_EQ(figures.rounds, 2);
    EXPECT_GT(figures.lines, 20000u);
    EXPECT_GE(figures.characters, sessionLogBound / 2);
    EXPECT_GT(figures.copyMs, 0);
    EXPECT_GT(figures.floorMs, 0);
    EXPECT_GT(figures.ratio.lowerQuartile, 0);
    EXPECT_LE(figures.ratio.lowerQuartile, figures.ratio.median);
    EXPECT_LE(figures.ratio.median, figures.ratio.upperQuartile);
}

// Every figure a time or a ratio above zero: the window read the whole folder, or it raised.
TEST_F(BenchSmoke, BackupFolderTimesTheWindowAndTheFloorOverTheWholeFolder)
{
    const std::vector<Row> rows = measureBackupFolder(paths, 2);
    // Ends the test at once on a wrong count: the loop below would pass without a single check if
    // there were no rows.
    ASSERT_EQ(rows.size(), 4u);
    for (const Row& row : rows) {
        // std::stod reads the number at the start of the text and ignores a unit after it. Text
        // that does not start with a number makes it throw, which fails the test too.
        EXPECT_GT(std::stod(row.value), 0) << row.figure << ": " << row.value;
        // The driver prints a row without a target as a note, with nothing in its last column.
        EXPECT_FALSE(row.target.empty()) << row.figure;
    }
}

TEST_F(BenchSmoke, SoakAccountsForEveryTransferAndLeavesNoCommandFile)
{
    SoakFigures figures = measureSoak(paths, 20, failed);
    EXPECT_EQ(figures.records, 20u);
    // Records can be complete in number and still have gone to the wrong place, so the count above
    // does not cover this.
    EXPECT_EQ(figures.misrouted, 0u);
    EXPECT_FALSE(figures.commandFileLeft);
    EXPECT_EQ(figures.stretch, 5);
    // A program with a window holds some of each kind, so a zero would mean that the count was not
    // read.
    EXPECT_GT(figures.first.handles, 0u);
    EXPECT_GT(figures.first.gdiObjects, 0u);
    EXPECT_GT(figures.first.userObjects, 0u);
}

// Both hosts are found and read while their consoles show the same last line.
TEST_F(BenchSmoke, ConsoleMemoryReadsTheHostsOfATransfersConsoleAndOfAUsualOne)
{
    const ConsoleMemoryFigures figures = measureConsoleMemory(paths, 1);
    EXPECT_EQ(figures.rounds, 1);
    // 4194304 bytes, four MiB; a smaller peak would hardly be a console host's.
    EXPECT_GT(figures.transferPeakBytes, 4.0 * 1048576);
    EXPECT_GT(figures.usualPeakBytes, 4.0 * 1048576);
    // With a single round the ratio must be that round's own quotient, which ties it to the two
    // peaks reported beside it.
    EXPECT_DOUBLE_EQ(figures.ratio, figures.transferPeakBytes / figures.usualPeakBytes);
    EXPECT_NE(consoleMemoryRow(figures).figure.find("13000 lines"), std::string::npos);
}

TEST_F(BenchSmoke, ProgressTimesBothReportsAndTheStallOfABackup)
{
    // One round of each of the two measurements, the reports and the stall.
    const ProgressFigures figures = measureProgress(paths, 1, 1);
    EXPECT_GT(figures.reportPairs, 0);
    EXPECT_GT(figures.reportRatio.lowerQuartile, 0);
    EXPECT_LE(figures.reportRatio.lowerQuartile, figures.reportRatio.median);
    EXPECT_LE(figures.reportRatio.median, figures.reportRatio.upperQuartile);
    for (const double ms : {figures.longReportMs, figures.shortReportMs, figures.stallMs}) EXPECT_GT(ms, 0);
    EXPECT_EQ(progressRows(figures).size(), 2u);
}

TEST_F(BenchSmoke, SizesReadTheProgramsAndTheirImports)
{
    SizeFigures figures = measureSizes(paths);
    // 16384 bytes here and 4096 below: enough to tell a real program from an empty or missing
    // file.
    EXPECT_GT(figures.dovra.bytes, 16u * 1024);
    EXPECT_GT(figures.hotsyncSignal.bytes, 4u * 1024);
    auto imports = importedDlls(paths.dovra);
    // The name is taken by value so that it can be put into lower case in place. Import tables
    // write DLL names in differing case, such as "USER32.dll".
    EXPECT_TRUE(std::any_of(imports.begin(), imports.end(), [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name == "user32.dll";
    }));
}

// The first two names come with Windows; the other two are runtime libraries of the GCC toolchain,
// which a program would have to bring along.
TEST(ImportedDlls, TellsSystemDllsFromOnesToInstall)
{
    EXPECT_TRUE(isSystemDll("KERNEL32.dll"));
    EXPECT_TRUE(isSystemDll("msvcrt.dll"));
    EXPECT_FALSE(isSystemDll("libstdc++-6.dll"));
    EXPECT_FALSE(isSystemDll("libwinpthread-1.dll"));
}

// "STATIC" is a class that Windows registers itself, so no class has to be set up first. The
// window is not visible, and the caller destroys it.
HWND makeWindow()
{
    return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// The counts the soak compares must see what a process opens: checked here on this process.
TEST(ResourceCounts, SeeHandlesGdiObjectsAndWindowsComeAndGo)
{
    // The first window of a process sets up the window system's own objects for good.
    DestroyWindow(makeWindow());
    constexpr int added = 10;
    // Taken only after the first window has come and gone; otherwise what that window leaves
    // behind would show up as a leak in the last counts.
    const ResourceCounts before = countResources(GetCurrentProcess(), GetCurrentProcessId());
    HANDLE events[added];
    HBRUSH brushes[added];
    for (int i = 0; i < added; ++i) {
        events[i] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        brushes[i] = CreateSolidBrush(RGB(i, 0, 0));
    }
    HWND window = makeWindow();
    // Counted while all events, brushes and the window are still open.
    const ResourceCounts during = countResources(GetCurrentProcess(), GetCurrentProcessId());
    for (int i = 0; i < added; ++i) {
        CloseHandle(events[i]);
        DeleteObject(brushes[i]);
    }
    DestroyWindow(window);
    const ResourceCounts after = countResources(GetCurrentProcess(), GetCurrentProcessId());

    // At least, not exactly: the system may open objects of its own in the process between two
    // counts.
    EXPECT_GE(during.handles, before.handles + added);
    EXPECT_GE(during.gdiObjects, before.gdiObjects + added);
    EXPECT_GE(during.userObjects, before.userObjects + 1);
    // At most, because the process may also have let go of something it held before; only a rise
    // would mean that an object stayed open.
    EXPECT_LE(after.handles, before.handles);
    EXPECT_LE(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.userObjects, before.userObjects);
}

// A round that raises is named with its failure and leaves the rounds after it to run.
TEST(FailedRounds, NameEachRoundThatRaisedAndRunTheRest)
{
    FailedRounds failed;
    int ran = 0;
    EXPECT_TRUE(failed.run("round 1", [&] { ++ran; }));
    // A Failure is noted with its number, any other exception with its text alone, and the two
    // expected names at the end show both forms.
    EXPECT_FALSE(failed.run("round 2", [&] { throw Failure(258, "no record"); }));
    EXPECT_FALSE(failed.run("round 3", [&] { throw std::invalid_argument("median of no values"); }));
    EXPECT_TRUE(failed.run("round 4", [&] { ++ran; }));
    // Only rounds 1 and 4 reach the counter, which shows that the two failures between them did
    // not stop the run.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(failed.names(), (std::vector<std::string>{"round 2 (error 258: no record)",
                                                         "round 3 (median of no values)"}));
}

// The driver as scripts/bench.sh runs it, its standard output into a file through the interpreter;
// the process's exit status.
DWORD runDriver(const BenchPaths& paths, const std::string& arguments, const std::string& output, DWORD timeoutMs)
{
    // With /s, cmd.exe takes off just the first and the last quote of what follows /c. The outer
    // pair is there for that, so the quotes around the driver's path and the output file survive.
    const ChildProcess driver("cmd.exe /s /c \"\"" + paths.driver + "\" " + arguments + " >\"" + output + "\"\"",
                              paths.windowFolder, CREATE_NO_WINDOW);
    // WAIT_TIMEOUT is 258, so it cannot be taken for one of the driver's own statuses, which are
    // 0, 1 and 2.
    if (!driver.waitForExit(timeoutMs)) return WAIT_TIMEOUT;
    DWORD status = 0;
    GetExitCodeProcess(driver.handle(), &status);
    return status;
}

// Read as binary, so that a carriage return in one file and not in the other shows as a
// difference. A file that cannot be opened gives empty text.
std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The line feed that ends the last line adds no empty line after it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// One round of every phase the driver lists: each phase's rows are in the table file, none of them
// a failure, and the file holds exactly what the driver printed.
TEST(BenchTable, EveryPhaseWritesItsRowsIntoTheTableFileAsPrinted)
{
    const BenchPaths paths = locateBenchPaths();
    const TempFolder folder("bench-table");
    const std::string listed = folder.file("phases.txt");
    // Everything below rests on this list, so the test ends here when the driver cannot give it.
    ASSERT_EQ(runDriver(paths, "--phases", listed, 20000), 0u);
    const std::vector<std::string> phases = linesOf(fileText(listed));
    ASSERT_FALSE(phases.empty());

    const std::string table = folder.file("table.md");
    const std::string printed = folder.file("printed.md");
    // Status 0 also says that no phase failed, since the driver returns 1 for that. The log is
    // filled to 100 * 1024 = 102400 bytes, and the whole run has six minutes.
    EXPECT_EQ(runDriver(paths, "--pairs 1 --soak 12 --log-fill 100 --small yes --table \"" + table + "\"", printed, 360000), 0u);
    const std::string written = fileText(table);
    EXPECT_EQ(written, fileText(printed));
    const std::vector<std::string> rows = linesOf(written);
    // The two lines of the table's head; the check also keeps rows[0] below within the vector.
    ASSERT_GE(rows.size(), 2u) << written;
    EXPECT_EQ(rows[0], "| Phase | Figure | Value | Target | Holds |");
    for (const std::string& phase : phases) {
        // The bar after the name keeps a phase from being found through another one whose name
        // merely begins the same way.
        const std::string start = "| " + phase + " | ";
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(start, 0) == 0; }))
            << phase << " has no row in:\n" << written;
    }
    // A failed phase writes a row under its own name as well, so finding a row for each phase does
    // not yet show that it ran.
    for (const std::string& row : rows)
        EXPECT_TRUE(row.find("| The phase |") == std::string::npos && row.find("| Failed rounds |") == std::string::npos)
            << row;
}

struct PercentileCase {
    std::vector<double> values;
    double fraction;
    double expected;
};

// The nearest rank is the fraction times the count, rounded up: 0.95 of 20 values is rank 19, and
// 0.01 of 2 values is 0.02, so rank 1, the smallest. The result is one of the values, not a point
// between two.
TEST(Percentile, IsTheValueAtTheNearestRank)
{
    std::vector<double> twenty, twoHundred;
    // Filled from 20 down to 1, so the function has to put the values in order itself.
    for (int i = 20; i >= 1; --i) twenty.push_back(i);
    for (int i = 1; i <= 200; ++i) twoHundred.push_back(i);
    const PercentileCase cases[] = {
        {{7}, 0.95, 7}, {{3, 1, 2}, 0.5, 2}, {twenty, 0.95, 19}, {twenty, 1.0, 20}, {twoHundred, 0.95, 190},
        {{4, 1}, 0.01, 1},
    };
    for (const PercentileCase& c : cases)
        EXPECT_EQ(percentile(c.values, c.fraction), c.expected) << c.values.size() << " values at " << c.fraction;
}

struct SpreadCase {
    std::vector<double> values;
    Spread<double> expected;
};

// With an odd count the middle value belongs to neither half. Of 1 to 9 the median is 5, the lower
// half is 1 to 4 with median 2.5 and the upper half 6 to 9 with 7.5; counting the 5 into both
// halves would give 3 and 7. A single value is all three figures.
TEST(Spread, GivesTheMediansOfBothHalvesAndOfAll)
{
    const SpreadCase cases[] = {
        {{7}, {7, 7, 7}},
        {{2, 1}, {1, 1.5, 2}},
        {{5, 1, 3}, {1, 3, 5}},
        {{8, 1, 7, 2, 6, 3, 5, 4}, {2.5, 4.5, 6.5}},
        {{9, 1, 8, 2, 7, 3, 6, 4, 5}, {2.5, 5, 7.5}},
    };
    for (const SpreadCase& c : cases) {
        const Spread<double> got = spread(c.values);
        EXPECT_EQ(got.lowerQuartile, c.expected.lowerQuartile) << c.values.size() << " values";
        EXPECT_EQ(got.median, c.expected.median) << c.values.size() << " values";
        EXPECT_EQ(got.upperQuartile, c.expected.upperQuartile) << c.values.size() << " values";
    }
}

}  // namespace
