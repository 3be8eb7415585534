/*
 * Builds a small and a large folder and a real main window, then each round times the path
 * completion in both folders and the chooser of databases with no names and with all names chosen.
 * Both stalls are taken from inside: completionStall runs its own message loop and times each
 * dispatch, while chooserStall lets the dialog's loop run and has a timer note the first idle
 * moment. Window, timer and loops therefore have to share one thread. The medians over the rounds
 * become the two rows.
 */
#include "choosing.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "code_page.h"
#include "database_chooser_win32.h"
#include "ended_transfer.h"
#include "listed_databases.h"
#include "main_window_ids.h"
#include "main_window_win32.h"
#include "messages.h"
#include "rigs.h"
#include "stats.h"
#include "stopwatch.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t smallFolder = 50;
constexpr std::size_t chosenNames = 10000;

void makeFiles(const fs::path& folder, std::size_t count)
{
    fs::create_directory(folder);
    for (std::size_t at = 0; at < count; ++at) {
        const HANDLE file = CreateFileW((folder / ("f" + std::to_string(at) + ".pdb")).wstring().c_str(), GENERIC_WRITE,
                                        0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
}

BOOL CALLBACK findShownList(HWND top, LPARAM found)
{
    // FindWindowExW looks among the direct children only, so a list deeper inside a window does
    // not count. The flag is only ever set, so hidden windows that come later cannot undo a find.
    if (IsWindowVisible(top) && FindWindowExW(top, nullptr, L"ListBox", nullptr)) *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

bool suggestionsShown()
{
    bool shown = false;
    EnumThreadWindows(GetCurrentThreadId(), findShownList, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// The longest the window thread spends in one message while the typed backslash has the
// autocomplete list the folder, until its list shows (two seconds at most).
double completionStall(HWND box, const fs::path& folder)
{
    SetWindowTextW(box, folder.wstring().c_str());
    // Both ends lie beyond the text, so the caret lands after its last character and the backslash
    // is appended to the folder's path.
    SendMessageW(box, EM_SETSEL, 0x7fffffff, 0x7fffffff);
    double longest = 0;
    {
        const Stopwatch one;
        // Sent, not posted, so the call returns once the box has handled the character; that time
        // is the first candidate for the longest message.
        SendMessageW(box, WM_CHAR, L'\\', 1);
        longest = one.milliseconds();
    }
    // The upper two bits say that the key was down and is now released, as in the message of a
    // real key going up.
    PostMessageW(box, WM_KEYUP, VkKeyScanW(L'\\') & 0xFF, 0xC0000001);
    const Stopwatch all;
    MSG message;
    while (all.milliseconds() < 2000 && !suggestionsShown()) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Idle time stays outside the inner stopwatch. The wait ends after 10 ms even without
            // a message, so that the list and the two seconds are looked at again.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        const Stopwatch one;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        longest = std::max(longest, one.milliseconds());
    }
    // Empties the box and works off what is still queued, so that the next measurement is not
    // charged for this one's messages.
    SetWindowTextW(box, L"");
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return longest;
}

struct Ignored {
    static void touched(const char*) {}
};

// Only the chooser of databases, the real one.
class DatabaseChooserOnly : public Choosers {
public:
    explicit DatabaseChooserOnly(HWND owner) : owner_(owner) {}
    bool folderExists(const std::string&) const override { return false; }
    std::optional<std::string> askForFolder(const std::string&) override { return std::nullopt; }
    std::optional<std::vector<std::string>> askForFiles(const FileChoice&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::vector<std::size_t>> askForDatabases(const DatabaseChoice& choice) override
    {
        // The leading :: picks the free function; without it the name would find this member,
        // which does not take two arguments.
        return ::askForDatabases(owner_, choice);
    }

private:
    HWND owner_;
};

// A timer's callback gets no pointer of the caller's, so the clock and the result live here. The
// clock is a local of chooserStall and may be read only while that call runs.
const Stopwatch* chooserClock = nullptr;
// Negative until the dialog has been seen idle; chooserStall returns it unchanged when that never
// happened.
double chooserIdleAt = -1;

// A timer's message comes only once the thread has nothing else to do.
void CALLBACK cancelOnceIdle(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND dialog = FindWindowW(L"#32770", widen(text::caption::chooserTitle).c_str());
    // Ticks before the dialog exists do nothing, and those after the first find must not overwrite
    // the time or cancel again.
    if (!dialog || chooserIdleAt >= 0) return;
    chooserIdleAt = chooserClock->milliseconds();
    // Posted, so that the callback returns to the dialog's loop before the dialog begins to close.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// From the press to the chooser's first idle moment: its names listed and the chosen ones selected.
// A timer of the window thread's own looks for the dialog and cancels it once it is idle.
double chooserStall(HWND owner, int chosen)
{
    TransferRigOf<Ignored> rig;
    DatabaseChooserOnly choosers(owner);
    std::string output = "   Reading list of databases in RAM...\n";
    std::string typed;
    for (std::size_t at = 0; at < chosenNames; ++at) {
        const std::string name = "Database " + std::to_string(at);
        output += "   " + name + "\n";
        // Each chosen name goes in quotes with a space after it: with two chosen, the field holds
        // "Database 0" "Database 1" and a last space.
        if (static_cast<int>(at) < chosen) typed += "\"" + name + "\" ";
    }
    output += "   List complete. " + std::to_string(chosenNames) + " files found.\n";
    ListedDatabases listed;
    EndedTransfer list{};
    list.start.operation = text::caption::List;
    list.output = output;
    // The names reach the chooser as they would after a transfer: as the output of an ended List,
    // which is handed over whole.
    listed.transferEnded(list);
    rig.fields.setText(TextField::DBNAME, typed);
    Stopwatch started;
    chooserClock = &started;
    chooserIdleAt = -1;
    // Windows raises the period of 1 ms to its minimum of 10 ms, so the noted moment can lie about
    // a tick after the true one.
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, cancelOnceIdle);
    // Restarted in place, which leaves chooserClock valid and keeps the preparation out of the
    // figure.
    started = Stopwatch();
    chooseDatabases(rig.form, choosers, listed);
    // Has to come before the return: a later tick would read a clock that no longer exists.
    KillTimer(nullptr, timer);
    return chooserIdleAt;
}

}  // namespace

std::vector<Row> measureChoosing(int rounds, std::size_t largeFolder)
{
    TempFolder temp{"bench-choosing"};
    const fs::path small = temp.path() / "small";
    const fs::path large = temp.path() / "large";
    std::fprintf(stderr, "choosing: making a folder of %zu files\n", largeFolder);
    makeFiles(small, smallFolder);
    makeFiles(large, largeFolder);
    MainWindowWin32 window(GetModuleHandleW(nullptr));
    window.show(SW_SHOWNORMAL);
    const HWND box = GetDlgItem(window.handle(), ids::FNAME);
    SetFocus(box);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    std::vector<double> smallMs, largeMs, noneMs, chosenMs;
    for (int round = 0; round < rounds; ++round) {
        smallMs.push_back(completionStall(box, small));
        largeMs.push_back(completionStall(box, large));
        noneMs.push_back(chooserStall(window.handle(), 0));
        chosenMs.push_back(chooserStall(window.handle(), static_cast<int>(chosenNames)));
    }
    const double smallStall = median(smallMs), largeStall = median(largeMs);
    const double none = median(noneMs), chosen = median(chosenMs);
    const std::string of = format(" (median of %.0f)", rounds);
    // The limits themselves still pass. A chooser median of -1 lies under 100 but fails, because
    // it means that no idle moment was seen.
    return {
        {format("First completion in a folder of %.0f files / %.0f files, the window thread's longest message",
                largeFolder, smallFolder) + of,
         format("%.1f ms / %.1f ms", largeStall, smallStall), "<= 50 ms", largeStall <= 50},
        {format("Chooser opened with %.0f of %.0f names chosen / none chosen, press to idle", chosenNames,
                chosenNames) + of,
         format("%.1f ms / %.1f ms", chosen, none), "<= 100 ms", chosen >= 0 && chosen <= 100},
    };
}

std::vector<Row> choosingPhase(const BenchRun& run, FailedRounds&)
{
    return measureChoosing(run.rounds, run.small ? 5000 : 50000);
}
