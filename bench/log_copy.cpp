// The window and its log live in the bench's own process, so that the keys' time is the window
// thread's alone, with no round trip to another process in it.
#include "log_copy.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "clipboard.h"
#include "code_page.h"
#include "fake_log.h"
#include "failure.h"
#include "log_window.h"
#include "log_window_win32.h"
#include "memory_form.h"
#include "stopwatch.h"
#include "transfer_log.h"
#include "win32_failure.h"
#include "window_rig.h"

namespace {

std::string backupLines(int entry)
{
    std::string lines;
    for (int i = 1; i <= 1000; ++i)
        lines += "   [+][" + std::to_string(i) + "][Memo] Backing up 'Памятка " + std::to_string(entry) + "-" +
                 std::to_string(i) + "', 1709 bytes, 14 KiB...\r\n";
    return lines;
}

// As the list gets a key: with Ctrl held in the thread's key state, which the window reads.
void pressWithControl(HWND list, UINT key)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(list, WM_KEYDOWN, key, 1);
    SendMessageW(list, WM_KEYUP, key, 0xC0000001);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

std::string text(const char* pattern, double a, double b = 0, double c = 0, double d = 0)
{
    char written[200];
    std::snprintf(written, sizeof written, pattern, a, b, c, d);
    return written;
}

}  // namespace

LogCopyFigures measureLogCopy(int rounds)
{
    const HWND owner = makeOwnerWindow();
    if (!owner) throw win32Failure(GetLastError());
    LogWindowParts<RecordingMsgBox> rig;
    LogWindowWin32& window = rig.window;
    TransferLog& log = rig.log;
    window.owner(owner);
    std::size_t dropped = 0;
    for (int entry = 1; dropped == 0; ++entry) {
        const std::size_t before = log.lines().lineCount();
        log.transferEnded(endedTransfer("Backup", 0, backupLines(entry)));
        dropped = before + 1 > log.lines().lineCount() ? 1 : 0;
        if (entry > 1000) throw Failure(ERROR_INVALID_DATA, "the log never reached its bound");
    }
    log.open();
    const HWND list = GetDlgItem(window.handle(), logids::Text);
    const std::size_t wanted = widen(std::string(log.text())).size();

    LogCopyFigures figures;
    figures.rounds = rounds;
    figures.lines = log.lines().lineCount();
    figures.characters = wanted;
    std::vector<double> copies, floors, ratios;
    for (int round = 0; round < rounds; ++round) {
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
        emptyClipboard();
        const Stopwatch copy;
        pressWithControl(list, 'A');
        pressWithControl(list, 'C');
        copies.push_back(copy.milliseconds());
        if (clipboardText().size() != wanted)
            throw Failure(ERROR_INVALID_DATA, "Ctrl+A then Ctrl+C did not put the whole log on the clipboard");
        emptyClipboard();
        // The least a copy of the log costs: its one conversion, and the clipboard's own steps.
        const Stopwatch bare;
        if (!putOnClipboard(widen(std::string(log.text()))))
            throw Failure(ERROR_INVALID_DATA, "the log's text could not be put on the clipboard");
        floors.push_back(bare.milliseconds());
        ratios.push_back(copies.back() / floors.back());
    }
    DestroyWindow(owner);
    figures.copyMs = median(copies);
    figures.floorMs = median(floors);
    figures.ratio = spread(ratios);
    return figures;
}

Row logCopyRow(const LogCopyFigures& f)
{
    return {text("Ctrl+A then Ctrl+C in the Transfer Log, log at its bound (%.0f lines, %.2f M characters) / its "
                 "text converted and put on the clipboard alone (median and quartiles of %.0f rounds)",
                 static_cast<double>(f.lines), static_cast<double>(f.characters) / 1e6, f.rounds),
            text("%.2f (%.2f to %.2f", f.ratio.median, f.ratio.lowerQuartile, f.ratio.upperQuartile) +
                text("; %.1f ms / %.1f ms)", f.copyMs, f.floorMs),
            "<= 100 ms", f.copyMs <= 100};
}

std::vector<Row> copyPhase(const BenchRun& run, FailedRounds&)
{
    return {logCopyRow(measureLogCopy(run.rounds))};
}
