#include "transfer_rig.h"

#include "child_process.h"
#include "main_window_ids.h"
#include "messages.h"
#include "process_tree.h"
#include "stopwatch.h"
#include "win32_failure.h"

const char* const rigDirectory = "C:\\dovra-bench";
const char* const rigBackupCommandFile = "set PILOTRATE=9600\r\npilot-xfer -p COM3 -b C:\\dovra-bench\r\n";

namespace {

constexpr unsigned transferTimeoutMs = 20000;
// COM3 is the port the test world maps to a pty, so the port check passes.
constexpr int com3 = ids::COMR + 2;

driver::Options inWindowFolder(const BenchPaths& paths)
{
    driver::Options options;
    options.exe = paths.dovra;
    options.folder = paths.windowFolder;
    return options;
}

// The fixed words of the status bar's text while a transfer runs, between its port and its time.
std::string runningWords()
{
    const std::string pattern = text::statusRunning;
    const std::size_t from = pattern.find("{port}") + std::string("{port}").size();
    return pattern.substr(from, pattern.find("{elapsed}") - from);
}

// What still runs under Dovra, by name, or "nothing": where a transfer that left no record got to.
std::string runningUnder(DWORD processId)
{
    std::string names;
    for (const PROCESSENTRY32& each : descendantsOf(processId))
        names += (names.empty() ? "" : ", ") + std::string(each.szExeFile);
    return names.empty() ? "nothing" : names;
}

}  // namespace

TransferRig::TransferRig(const BenchPaths& paths, int linesPrinted)
    : standIn_(paths, linesPrinted), dovra_(inWindowFolder(paths))
{
    dovra_.type(ids::BDIR, rigDirectory);
    dovra_.type(ids::FNAME, "dovra-bench.prc");
    dovra_.type(ids::DBNAME, "DovraBenchDB");
    if (!dovra_.select(com3)) throw Failure(WAIT_TIMEOUT, "COM3 does not show as selected in Dovra");
}

double TransferRig::transfer(int buttonId) const
{
    const std::size_t before = standIn_.records().size();
    Stopwatch clock;
    dovra_.click(buttonId);
    waitForRecord(before, buttonId);
    const double milliseconds = clock.milliseconds();
    waitForEndTaken();
    return milliseconds;
}

void TransferRig::awaitEnd(std::size_t recordsBefore, int buttonId) const
{
    waitForRecord(recordsBefore, buttonId);
    waitForEndTaken();
}

// The window says that a transfer runs from its start until it has taken the end, which gives the
// port back: a click before that would find the port still busy, as a person's would.
void TransferRig::waitForEndTaken() const
{
    waitForChildrenToExit(dovra_.processId(), transferTimeoutMs);
    const std::string running = runningWords();
    const Stopwatch waited;
    while (dovra_.text(ids::StatusBar).find(running) != std::string::npos) {
        if (waited.milliseconds() > transferTimeoutMs)
            throw Failure(WAIT_TIMEOUT, "the window still shows a transfer running after its console ended");
        Sleep(1);
    }
}

void TransferRig::waitForRecord(std::size_t recordsBefore, int buttonId) const
{
    if (standIn_.waitForRecords(recordsBefore + 1, transferTimeoutMs)) return;
    const HWND box = dovra_.messageBox(0);
    throw Failure(WAIT_TIMEOUT, "no stand-in record after the click on button " + std::to_string(buttonId) +
                                    (box ? "; Dovra shows: " + driver::controlText(box, 0xFFFF) : "") +
                                    "; running under Dovra: " + runningUnder(dovra_.processId()));
}
