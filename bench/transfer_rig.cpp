// Dovra started with the stand-in pilot-xfer on its path and fields that every transfer accepts.
#include "transfer_rig.h"

#include "main_window_ids.h"
#include "stopwatch.h"
#include "win32_failure.h"

const char* const rigDirectory = "C:\\dovra-bench";
const char* const rigBackupCommandFile = "set PILOTRATE=9600\r\npilot-xfer -p COM3 -b C:\\dovra-bench\r\n";

namespace {

constexpr DWORD startTimeoutMs = 20000;
constexpr unsigned transferTimeoutMs = 20000;
// COM3 is the port the test world maps to a pty, so the port check passes.
constexpr int com3 = ids::COMR + 2;

}  // namespace

TransferRig::TransferRig(const BenchPaths& paths) : standIn_(paths)
{
    dovra_ = std::make_unique<ChildProcess>('"' + paths.dovra + '"', paths.windowFolder);
    window_ = std::make_unique<DovraWindow>(waitForVisibleWindow(*dovra_, startTimeoutMs), dovra_->id());
    window_->setText(ids::BDIR, rigDirectory);
    window_->setText(ids::FNAME, "dovra-bench.prc");
    window_->setText(ids::DBNAME, "DovraBenchDB");
    window_->select(com3);
}

TransferRig::~TransferRig()
{
    PostMessageA(window_->handle(), WM_CLOSE, 0, 0);
    dovra_->waitForExit(startTimeoutMs);
}

double TransferRig::transfer(int buttonId) const
{
    std::size_t before = standIn_.records().size();
    Stopwatch clock;
    window_->click(buttonId);
    if (!standIn_.waitForRecords(before + 1, transferTimeoutMs)) {
        std::string box = window_->openMessageBox();
        throw Failure(WAIT_TIMEOUT, "no stand-in record after the click on button " + std::to_string(buttonId) +
                                        (box.empty() ? "" : "; Dovra shows: " + box));
    }
    double milliseconds = clock.milliseconds();
    waitForChildrenToExit(dovra_->id(), transferTimeoutMs);
    return milliseconds;
}
