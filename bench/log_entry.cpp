// The log window is watched from outside, as a person sees it: found among Dovra's windows by its
// class, its text read through the control's own messages.
#include "log_entry.h"

#include <windows.h>

#include <memory>

#include "child_process.h"
#include "log_window.h"
#include "main_window_ids.h"
#include "messages.h"
#include "process_windows.h"
#include "stopwatch.h"
#include "transfer_console.h"
#include "win32_failure.h"

namespace {

constexpr unsigned roundTimeoutMs = 20000;

// How every List entry's header goes on after its start time.
std::string listHeader()
{
    return std::string("  ") + text::caption::List + text::entryOnPort;
}

std::size_t listEntries(const std::string& text)
{
    const std::string header = listHeader();
    std::size_t count = 0;
    for (std::size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + header.size()))
        ++count;
    return count;
}

// From the start of the last List header's line to the blank line that ends its entry.
std::string lastListEntry(const std::string& text)
{
    const std::size_t header = text.rfind(listHeader());
    const std::size_t lineStart = text.rfind('\n', header);
    const std::size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::size_t end = text.find("\r\n\r\n", header);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

// The log window's text control, or null while Dovra has made no log window.
HWND logText(DWORD processId)
{
    const HWND window = findProcessWindow(processId,
                                          [](HWND candidate) { return className(candidate) == logids::windowClass; });
    return window ? GetDlgItem(window, logids::Text) : nullptr;
}

// The text is read again only when its length changed, so that the wait costs Dovra's thread a
// message a millisecond.
std::string waitForListEntries(DWORD processId, std::size_t wanted)
{
    Stopwatch waited;
    HWND text = nullptr;
    LRESULT seenLength = -1;
    while (waited.milliseconds() < roundTimeoutMs) {
        if (!text) text = logText(processId);
        const LRESULT length = text ? SendMessageW(text, WM_GETTEXTLENGTH, 0, 0) : -1;
        if (length != seenLength) {
            seenLength = length;
            const std::string shown = text ? windowText(text) : std::string();
            if (listEntries(shown) >= wanted) return lastListEntry(shown);
        }
        Sleep(1);
    }
    throw Failure(WAIT_TIMEOUT, "no new List entry in the Transfer Log window");
}

// The program Dovra's consoles run the command file in, as Dovra finds it in the same environment.
std::string interpreterFileName()
{
    const std::string path = utf8(interpreterPath());
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t listEntriesShown(DWORD processId)
{
    const HWND text = logText(processId);
    return text ? listEntries(windowText(text)) : 0;
}

}  // namespace

LogEntryRound timeEndToLogEntry(const TransferRig& rig)
{
    const DWORD dovra = rig.dovra().processId();
    const std::size_t entriesBefore = listEntriesShown(dovra);
    const std::size_t recordsBefore = rig.standIn().records().size();
    rig.dovra().click(ids::List);
    const std::unique_ptr<void, decltype(&CloseHandle)> interpreter(
        openRunningDescendant(dovra, interpreterFileName(), roundTimeoutMs), &CloseHandle);
    if (WaitForSingleObject(interpreter.get(), roundTimeoutMs) != WAIT_OBJECT_0)
        throw Failure(WAIT_TIMEOUT, "the List's interpreter did not end");
    const Stopwatch sinceEnd;
    LogEntryRound round;
    round.entry = waitForListEntries(dovra, entriesBefore + 1);
    round.milliseconds = sinceEnd.milliseconds();
    rig.awaitEnd(recordsBefore, ids::List);
    return round;
}
