// The floor is this process listing the folder and reading each file's first 78 bytes, as the
// window's reading must at the least; the window is the real Dovra's, opened from its View menu.
#include "folder_reading.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "database_bytes.h"
#include "dovra_driver.h"
#include "backup_folder.h"
#include "folder_window.h"
#include "main_window_ids.h"
#include "process_windows.h"
#include "progress.h"
#include "stats.h"
#include "stopwatch.h"
#include "temp_folder.h"
#include "win32_failure.h"

namespace {

// Limits a single answer in roundTrip as well as the whole reading in timeWindow.
constexpr unsigned timeoutMs = 20000;

// The milliseconds a message to the window waits for its thread.
double roundTrip(HWND window)
{
    const Stopwatch clock;
    DWORD_PTR answer = 0;
    // WM_NULL asks for no work, so the time is what the window's thread needs to get round to its
    // messages. A zero result, on a timeout or another failure, raises.
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer))
        throw Failure(WAIT_TIMEOUT, "a window did not answer");
    return clock.milliseconds();
}

double readFloor(const std::wstring& folder)
{
    const Stopwatch clock;
    WIN32_FIND_DATAW found{};
    // Leaves out the short names and fetches in large blocks, which keeps the listing's share of
    // the floor small.
    const HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
    do {
        // In a do loop, continue goes to the condition, so the search still moves on. The entries
        // . and .. are directories and drop out here too.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const HANDLE file = CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        char header[databaseHeaderSize];
        DWORD read = 0;
        // The bytes are thrown away, as only the cost of reading them matters. The count must be
        // passed because the call is not overlapped.
        ReadFile(file, header, sizeof header, &read, nullptr);
        CloseHandle(file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return clock.milliseconds();
}

// Null as long as the process has no such window, which timeWindow relies on both to close a
// leftover one and to wait for the new one.
HWND folderWindowOf(DWORD process)
{
    return findProcessWindow(process, [](HWND window) { return className(window) == folderids::windowClass; });
}

std::string summaryOf(HWND window)
{
    return driver::controlText(window, folderids::Summary);
}

// One pass of timeWindow. The first two times run from the menu command; a firstRowsMs of 0 also
// means that no rows have been seen yet.
struct WindowRound {
    double firstRowsMs = 0;
    double wholeMs = 0;
    double longestStallMs = 0;
    double longestSortMs = 0;
};

// From View > Backup Folder until the line above the list no longer says it reads, watching both
// windows answer all the while; then a click on each column's header.
WindowRound timeWindow(const driver::Dovra& dovra)
{
    // Closes the window the round before left open, so that this one reads the folder afresh.
    // Sent, so that the close has been handled before the clock starts.
    if (const HWND shown = folderWindowOf(dovra.processId()))
        SendMessageW(shown, WM_COMMAND, MAKEWPARAM(folderids::Close, BN_CLICKED), 0);
    WindowRound round;
    const Stopwatch clock;
    // Posted, so that the loop below is already asking for answers while the main window carries
    // out the command; a sent message would hide that stall.
    PostMessageW(dovra.window(), WM_COMMAND, MAKEWPARAM(ids::BackupFolder, 0), 0);
    HWND window = nullptr;
    for (bool read = false; !read;) {
        if (clock.milliseconds() > timeoutMs) throw Failure(WAIT_TIMEOUT, "the Backup Folder window never read it all");
        round.longestStallMs = std::max(round.longestStallMs, roundTrip(dovra.window()));
        // Until the window exists only the main window is probed; once found, its handle is kept
        // for the rest of the round.
        if (!window && !(window = folderWindowOf(dovra.processId()))) continue;
        round.longestStallMs = std::max(round.longestStallMs, roundTrip(window));
        const HWND list = GetDlgItem(window, folderids::Files);
        // The message carries no pointer, so it works across processes. Rows are noticed once per
        // pass, after the round trips, so their time includes those waits.
        if (round.firstRowsMs == 0 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0)
            round.firstRowsMs = clock.milliseconds();
        // Both conditions are needed: a window not yet shown may have a summary that does not say
        // it reads.
        read = IsWindowVisible(window) && summaryOf(window).find("reading") == std::string::npos;
    }
    round.wholeMs = clock.milliseconds();
    const HWND list = GetDlgItem(window, folderids::Files);
    // A reading that ended with fewer or more rows would give times that cannot be held against
    // the floor's.
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != benchFolderFiles)
        throw Failure(ERROR_INVALID_DATA, "the Backup Folder window shows another count: " + summaryOf(window));
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    int left = 0;
    for (int column = 0; column < static_cast<int>(folderColumnCount); ++column) {
        const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        // The middle of the column, counted from the header's left edge: widths of 100 and 60 give
        // clicks at 50 and at 130.
        const LPARAM at = MAKELPARAM(left + width / 2, 4);
        left += width;
        const Stopwatch sorting;
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        // The wait for the window's next answer belongs to the sort's time, so work its thread
        // does before answering is counted.
        roundTrip(window);
        round.longestSortMs = std::max(round.longestSortMs, sorting.milliseconds());
    }
    return round;
}

}  // namespace

std::vector<Row> measureBackupFolder(const BenchPaths& paths, int rounds)
{
    // Declared before the driven Dovra and so destroyed after it: the folder outlasts the program
    // that reads it.
    const TempFolder folder("bench-folder");
    const std::string bytes = databaseBytes({});
    for (int i = 0; i < benchFolderFiles; ++i)
        std::ofstream(folder.path() / ("Bench DB " + std::to_string(i) + ".pdb"), std::ios::binary) << bytes;
    driver::Options options;
    options.exe = paths.dovra;
    options.folder = paths.windowFolder;
    const driver::Dovra dovra(options);
    dovra.type(ids::BDIR, folder.path().string());

    Progress progress("backup folder", rounds, "rounds");
    std::vector<double> ratios, firstRows, wholes, floors, stalls, sorts;
    for (int i = 0; i < rounds; ++i) {
        double floorMs = 0;
        // Odd rounds read the floor first, even ones last, so that neither side always finds the
        // files already in the system's cache.
        if (i % 2 == 1) floorMs = readFloor(folder.path().wstring());
        const WindowRound round = timeWindow(dovra);
        if (i % 2 == 0) floorMs = readFloor(folder.path().wstring());
        // Divided round by round, so that a slow spell of the machine weighs on both sides. Rounds
        // of 30/20, 40/40 and 90/30 ms give a median ratio of 1.50, where the medians 40/30 would
        // give 1.33.
        ratios.push_back(round.wholeMs / floorMs);
        firstRows.push_back(round.firstRowsMs);
        wholes.push_back(round.wholeMs);
        floors.push_back(floorMs);
        stalls.push_back(round.longestStallMs);
        sorts.push_back(round.longestSortMs);
        progress.done(i + 1);
    }
    const Spread<double> ratio = spread(ratios);
    const double firstMs = median(firstRows);
    const double stallMs = median(stalls);
    const double sortMs = median(sorts);
    const std::string of = format("Backup Folder of %.0f files", benchFolderFiles);
    const std::string medians = format(" (median of %.0f rounds)", rounds);
    // The stall row passes or fails on its median; the longest stall of all rounds is only shown
    // beside it.
    return {
        {of + ": its first rows shown" + medians, format("%.1f ms", firstMs), "<= 100 ms", firstMs <= 100},
        {of + ": the whole folder read / floor (a bare listing reading each file's header)" +
             format(" (median and quartiles of %.0f rounds)", rounds),
         format("%.2f (%.2f to %.2f", ratio.median, ratio.lowerQuartile, ratio.upperQuartile) +
             format("; %.1f ms / %.1f ms)", median(wholes), median(floors)),
         "<= 1.50", ratio.median <= 1.50},
        {of + ": the main and the Backup Folder window's longest stall while it reads" + medians + "; longest of all",
         format("%.1f ms (%.1f ms)", stallMs, *std::max_element(stalls.begin(), stalls.end())), "<= 50 ms",
         stallMs <= 50},
        {of + ": the longest sort by a column" + medians, format("%.1f ms", sortMs), "<= 50 ms", sortMs <= 50},
    };
}

std::vector<Row> folderPhase(const BenchRun& run, FailedRounds&)
{
    return measureBackupFolder(run.paths, run.rounds);
}
