// The log window is watched from outside, as a person or a screen reader sees it: found among
// Dovra's windows by its class, its lines read through the list's own messages.
#include "log_entry.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "bench_table.h"
#include "child_process.h"
#include "log_window.h"
#include "log_window_lines.h"
#include "main_window_ids.h"
#include "messages.h"
#include "process_windows.h"
#include "stall_watch.h"
#include "stopwatch.h"
#include "transfer_console.h"
#include "win32_failure.h"

namespace {

constexpr unsigned roundTimeoutMs = 20000;
// The round's own line is among the entry's last lines: it is the last that pilot-xfer printed, and
// only the blank line that ends the entry, and what the console showed after it, follow.
constexpr std::size_t lastLinesLookedAt = 8;
// The window has the whole report once the console's owner has ended: an entry it has not shown this
// long after is late, a fault, and counted as the round's failure.
constexpr double lateEntryMs = 3000;

HWND logLines(DWORD processId)
{
    const HWND window = logWindowOf(processId);
    return window ? GetDlgItem(window, logids::Text) : nullptr;
}

bool endsWithLine(HWND list, logwindow::Reader& reader, const std::string& wanted)
{
    const std::size_t count = logwindow::lineCount(list);
    for (std::size_t back = 1; back <= std::min(count, lastLinesLookedAt); ++back)
        if (reader.line(count - back) == wanted) return true;
    return false;
}

// A line is read only in the last few; a List opens the window, so it may not be there at first.
// Meanwhile the owner's end is noted the moment it is seen.
HWND waitForLastLine(DWORD processId, const std::string& wanted, HANDLE owner, const Stopwatch& waited,
                     LogEntryRound& round)
{
    HWND list = nullptr;
    std::unique_ptr<logwindow::Reader> reader;
    while (waited.milliseconds() < roundTimeoutMs) {
        if (round.ownerEndMs == 0 && WaitForSingleObject(owner, 0) == WAIT_OBJECT_0)
            round.ownerEndMs = waited.milliseconds();
        if (!list && (list = logLines(processId))) reader = std::make_unique<logwindow::Reader>(list);
        if (list && endsWithLine(list, *reader, wanted)) return list;
        if (round.ownerEndMs > 0 && waited.milliseconds() - round.ownerEndMs > lateEntryMs)
            throw Failure(WAIT_TIMEOUT, "no entry ending in \"" + wanted + "\" in the Transfer Log window " +
                                            format("%.0f ms after the console's owner ended", lateEntryMs));
        Sleep(1);
    }
    throw Failure(WAIT_TIMEOUT, "no entry ending in \"" + wanted + "\" in the Transfer Log window");
}

// From the line of the entry's header that goes before the round's line to the end.
std::string lastEntry(HWND list, const std::string& header)
{
    logwindow::Reader reader(list);
    const std::size_t count = logwindow::lineCount(list);
    std::size_t first = count;
    while (first > 0 && reader.line(first - 1).find(header) == std::string::npos) --first;
    return first == 0 ? std::string() : reader.text(first - 1);
}

// The program Dovra's consoles run the command file in, as Dovra finds it in the same environment.
std::string interpreterFileName()
{
    const std::string path = utf8(interpreterPath());
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Dovra starts itself again to own each transfer's console.
constexpr const char* consoleOwnerFileName = "Dovra.exe";

int roundsMade = 0;

}  // namespace

const BenchTransfer benchList{ids::List, text::caption::List};
const BenchTransfer benchBackup{ids::Backup, text::caption::Backup};

HWND logWindowOf(DWORD processId)
{
    return findProcessWindow(processId, [](HWND candidate) { return className(candidate) == logids::windowClass; });
}

HWND shownLogWindow(const TransferRig& rig)
{
    const HWND window = logWindowOf(rig.dovra().processId());
    if (!window || !IsWindowVisible(window)) throw Failure(ERROR_INVALID_WINDOW_HANDLE, "no Transfer Log window shows");
    return window;
}

void clickLogButton(HWND window, int id)
{
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

LogEntryRound intoEmptyLog(const TransferRig& rig, const BenchTransfer& transfer, int lines, Stalls stalls)
{
    clickLogButton(shownLogWindow(rig), logids::Clear);
    return timeEndToLogEntry(rig, transfer, lines, stalls);
}

LogEntryRound timeEndToLogEntry(const TransferRig& rig, const BenchTransfer& transfer, int lines, Stalls stalls)
{
    const DWORD dovra = rig.dovra().processId();
    const std::string roundLine = "Bench round " + std::to_string(++roundsMade) + " done.";
    rig.standIn().print(lines, roundLine);
    const std::size_t recordsBefore = rig.standIn().records().size();
    std::unique_ptr<void, decltype(&CloseHandle)> interpreter(nullptr, &CloseHandle);
    std::unique_ptr<void, decltype(&CloseHandle)> owner(nullptr, &CloseHandle);
    {
        // Held, the stand-in keeps its interpreter and the console's owner running until both are
        // seen, however quickly it would have ended.
        const HeldStandIns held(rig.standIn());
        rig.dovra().click(transfer.buttonId);
        // The owner starts the interpreter, so it runs by the time the interpreter is found.
        interpreter.reset(openRunningDescendant(dovra, interpreterFileName(), roundTimeoutMs));
        owner.reset(openRunningDescendant(dovra, consoleOwnerFileName, roundTimeoutMs));
    }
    if (WaitForSingleObject(interpreter.get(), roundTimeoutMs) != WAIT_OBJECT_0)
        throw Failure(WAIT_TIMEOUT, "the interpreter did not end");
    const Stopwatch sinceEnd;
    // Its messages load the window's thread, which the entry's time alone must not carry.
    std::optional<StallWatch> stallWatch;
    if (stalls == Stalls::Watched) stallWatch.emplace(rig.dovra().window());
    LogEntryRound round;
    const HWND list = waitForLastLine(dovra, roundLine, owner.get(), sinceEnd, round);
    // Drawn, as a person sees it: what the list still has to paint is painted before this returns.
    // Found before its paint or after it, by how the reads fell between Dovra's messages, the entry
    // is timed alike.
    RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
    round.milliseconds = sinceEnd.milliseconds();
    if (round.ownerEndMs == 0 && WaitForSingleObject(owner.get(), roundTimeoutMs) == WAIT_OBJECT_0)
        round.ownerEndMs = sinceEnd.milliseconds();
    if (stallWatch) round.longestStallMs = stallWatch->stop();
    // An entry's header starts with two blanks after its time, then the operation on its port.
    round.entry = lastEntry(list, std::string("  ") + transfer.caption + " on COM");
    rig.awaitEnd(recordsBefore, transfer.buttonId);
    return round;
}
