// The real Open and Save As dialogs, driven from a second thread as a user would answer them.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "environment.h"
#include "failure.h"
#include "file_bytes.h"
#include "file_dialog_win32.h"
#include "messages.h"
#include "process_windows.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Control ids by which the tests find the type list and the file name box inside the dialog.
constexpr int fileTypeCombo = 0x470;
constexpr int fileNameEdit = 0x47C;
// The filter index counts from one, the combo box from zero: the 2 here shows up as selection 1 in
// the test below.
const FileChoice profiles{text::profileFilter, 2, "pxf", ""};
// Posted, not sent, so the driver thread gets control back at once even when the click opens a
// further box that runs its own message loop.
void click(HWND dialog, int button) { PostMessageA(GetDlgItem(dialog, button), BM_CLICK, 0, 0); }

// What the user did in a dialog, and what was seen of it on the way.
struct Answer {
    // Filled in on the driver thread and read by the test only after that thread has been joined,
    // so no lock is needed.
    bool dialogFound = false;
    bool promptFound = false;
    HWND owner = nullptr;
    // Starts as the value the test rejects, so a callback that never looked at the owner cannot
    // pass as a disabled one; the -1 values below do the same for the counts.
    bool ownerEnabled = true;
    int filterCount = -1;
    int filterSelected = -1;
    std::string selectedFilterName;
};

// Runs each dialog on the test's own thread, where the call blocks until the dialog closes, while
// a second thread finds the dialog and plays the user.
class FileDialogWin32Test : public testing::Test {
protected:
    void SetUp() override
    {
        // A visible, enabled top-level window, so that its being disabled under the dialog can be
        // observed.
        owner = CreateWindowExA(0, "STATIC", "Dovra", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        dialog.owner(owner);
        // Compared again after every dialog, since a file dialog can change the process's current
        // directory.
        directoryBefore = ansiCurrentDirectory();
    }

    void TearDown() override { DestroyWindow(owner); }

    std::string path(const char* name) const { return (folder / name).string(); }

    // Asks on this thread while another thread answers; the confirmed name, or nothing.
    std::optional<std::string> answered(const char* title,
                                        std::optional<std::string> (FileDialogWin32::*ask)(const FileChoice&),
                                        const std::function<void(HWND, Answer&)>& user, const FileChoice& choice)
    {
        // Taken before the second thread starts: inside the lambda the same call would give the
        // driver's id, and the dialog belongs to this thread.
        const DWORD thread = GetCurrentThreadId();
        // Must be running before the ask below, which does not return until somebody answers the
        // dialog.
        std::thread driver([&] {
            const HWND shown = waitForDialog(thread, title);
            answer.dialogFound = shown != nullptr;
            if (shown) user(shown, answer);
        });
        std::optional<std::string> name;
        // An exception that left this function with the thread still joinable would end the whole
        // test program, so the failure is recorded here and the join still happens.
        try {
            name = (dialog.*ask)(choice);
        } catch (const Failure& failure) {
            ADD_FAILURE() << "the dialog failed: " << failureMessage(failure);
        }
        // After this the answer is complete and can be read from the test's thread.
        driver.join();
        EXPECT_TRUE(answer.dialogFound) << "no \"" << title << "\" dialog appeared";
        EXPECT_EQ(ansiCurrentDirectory(), directoryBefore) << "the dialog moved the current directory";
        return name;
    }

    std::optional<std::string> openAnswered(const std::function<void(HWND, Answer&)>& user,
                                            const FileChoice& choice = profiles)
    {
        return answered("Open", &FileDialogWin32::askToOpen, user, choice);
    }

    std::optional<std::string> saveAnswered(const std::function<void(HWND, Answer&)>& user,
                                            const FileChoice& choice = profiles)
    {
        return answered("Save As", &FileDialogWin32::askToSave, user, choice);
    }

    // Typed as a user types it: in UTF-16, whatever the code pages.
    static std::function<void(HWND, Answer&)> confirms(const fs::path& file)
    {
        // Keeps its own copy of the name, because the path passed in may be a temporary that is
        // gone before the driver thread types it.
        return [typed = file.wstring()](HWND shown, Answer&) { confirmFileName(shown, typed); };
    }

    static void cancels(HWND shown, Answer&) { click(shown, IDCANCEL); }

    TempFolder temp{"dialog"};
    // Bound to the path inside temp, so temp has to be declared first.
    const fs::path& folder = temp.path();
    FileDialogWin32 dialog;
    HWND owner = nullptr;
    std::string directoryBefore;
    Answer answer;
};

TEST_F(FileDialogWin32Test, OpenIsModalToItsOwnerAndPreselectsProfiles)
{
    // The file has to exist, or Open would refuse the name and stay up.
    const auto file = path("a.pxf");
    putFile(file, "");
    const auto name = openAnswered([&file](HWND shown, Answer& seen) {
        seen.owner = GetWindow(shown, GW_OWNER);
        // Read while the dialog is still up, as the owner is enabled again once it closes.
        seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
        const HWND types = GetDlgItem(shown, fileTypeCombo);
        seen.filterCount = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
        seen.filterSelected = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
        char name[64] = {};
        if (seen.filterSelected >= 0) SendMessageA(types, CB_GETLBTEXT, seen.filterSelected, reinterpret_cast<LPARAM>(name));
        seen.selectedFilterName = name;
        // Comes last: confirming closes the dialog, and its controls go with it.
        confirms(file)(shown, seen);
    });
    EXPECT_EQ(name, file);
    EXPECT_EQ(answer.owner, owner);
    EXPECT_FALSE(answer.ownerEnabled) << "the owner stayed usable under the dialog";
    EXPECT_EQ(answer.filterCount, 2);
    EXPECT_EQ(answer.filterSelected, 1);
    EXPECT_EQ(answer.selectedFilterName, "Dovra Files (*.pxf)");
}

TEST_F(FileDialogWin32Test, CancelGivesNoName)
{
    EXPECT_EQ(openAnswered(cancels), std::nullopt);
    EXPECT_EQ(saveAnswered(cancels), std::nullopt);
}

// The dialog starts with the name it is offered, and offers the filters and extension it is given.
TEST_F(FileDialogWin32Test, AskOffersItsOwnNameFilterAndExtension)
{
    const FileChoice log{"Text Files (*.txt)|*.txt|All Files (*.*)|*.*", 1, "txt", path("transfers.txt")};
    std::wstring started;
    const auto name = saveAnswered(
        [&](HWND shown, Answer& seen) {
            // Read as UTF-16, so the folder part of the offered name survives under any code page.
            wchar_t typed[MAX_PATH] = {};
            GetDlgItemTextW(shown, fileNameEdit, typed, MAX_PATH);
            started = typed;
            const HWND types = GetDlgItem(shown, fileTypeCombo);
            char filter[64] = {};
            SendMessageA(types, CB_GETLBTEXT, SendMessageA(types, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(filter));
            seen.selectedFilterName = filter;
            // Typed without an extension, so the "log.txt" expected below shows that the choice's
            // own "txt" was added and not "pxf".
            confirms(folder / "log")(shown, seen);
        },
        log);
    // Searched for rather than compared whole, so the test holds whether the box shows the full
    // path or the bare name.
    EXPECT_NE(started.find(L"transfers.txt"), std::wstring::npos) << utf8(started);
    EXPECT_EQ(answer.selectedFilterName, "Text Files (*.txt)");
    EXPECT_EQ(name, path("log.txt"));
}

TEST_F(FileDialogWin32Test, SaveToANewNameGivesItWithoutCreatingTheFile)
{
    const auto file = path("new.pxf");
    EXPECT_EQ(saveAnswered(confirms(file)), file);
    // The dialog only yields a name; creating the file is left to whoever asked.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(FileDialogWin32Test, SaveOverAnExistingFileAsksFirst)
{
    const auto file = path("existing.pxf");
    putFile(file, "");
    // Captured for the callback, which runs on the driver thread but has to look for the prompt
    // among this thread's windows.
    const DWORD thread = GetCurrentThreadId();
    const auto name = saveAnswered([&](HWND shown, Answer& seen) {
        confirms(file)(shown, seen);
        const HWND prompt = waitForDialog(thread, std::nullopt, shown);
        seen.promptFound = prompt != nullptr;
        // Yes lets the Save As dialog finish with the name; with the prompt left open, the ask
        // would never return.
        if (prompt) click(prompt, IDYES);
    });
    EXPECT_TRUE(answer.promptFound) << "no question before replacing";
    EXPECT_EQ(name, file);
}

TEST_F(FileDialogWin32Test, OpenRefusesAFileThatDoesNotExist)
{
    const auto file = path("missing.pxf");
    const DWORD thread = GetCurrentThreadId();
    const auto name = openAnswered([&](HWND shown, Answer& seen) {
        confirms(file)(shown, seen);
        const HWND refusal = waitForDialog(thread, std::nullopt, shown);
        seen.promptFound = refusal != nullptr;
        // Cancelling under the refusal crashes comdlg32: close the refusal first.
        if (refusal) {
            click(refusal, IDOK);
            // The click is only posted, so the refusal may still be up when it returns; the wait
            // keeps the cancel below from overtaking it.
            waitFor([refusal] { return !IsWindow(refusal); });
        }
        // The Open dialog survives the refusal and has to be closed for the ask to return, here
        // without a name.
        click(shown, IDCANCEL);
    });
    EXPECT_TRUE(answer.promptFound) << "a missing file was accepted without a word";
    EXPECT_EQ(name, std::nullopt);
}

struct Typed {
    const wchar_t* typed;     // in the test's folder
    // Also relative to the test's folder.
    const wchar_t* confirmed;
};

// Takes only the parameter interface, because the fixture is already a testing::Test and
// TestWithParam would bring in a second one.
class SaveAsTyped : public FileDialogWin32Test, public testing::WithParamInterface<Typed> {};

// A name without an extension gets ".pxf"; one with its own keeps it; every script comes through.
TEST_P(SaveAsTyped, ConfirmsTheNameWithTheProfileExtensionWhereItHasNone)
{
    const auto& c = GetParam();
    // The last row saves into this subfolder, which must exist for the dialog to accept the name;
    // the wide call creates it whatever the code page.
    ASSERT_TRUE(CreateDirectoryW((folder / L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438").wstring().c_str(), nullptr));
    // The confirmed name is expected in UTF-8, so names outside the ANSI code page can be compared
    // too.
    EXPECT_EQ(saveAnswered(confirms(folder / c.typed)), utf8((folder / c.confirmed).wstring()));
}

INSTANTIATE_TEST_SUITE_P(Names, SaveAsTyped, testing::Values(
    Typed{L"myprofile", L"myprofile.pxf"},
    Typed{L"backup.txt", L"backup.txt"},
    Typed{L"Pr\u00fcfung", L"Pr\u00fcfung.pxf"},
    Typed{L"\u30d0\u30c3\u30af\u30a2\u30c3\u30d7.pxf", L"\u30d0\u30c3\u30af\u30a2\u30c3\u30d7.pxf"},
    Typed{L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438\\p", L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438\\p.pxf"}));

TEST_F(FileDialogWin32Test, OpenConfirmsANameInAnotherScript)
{
    const fs::path file = folder / L"\u30d0\u30c3\u30af\u30a2\u30c3\u30d7.pxf";
    putFile(file, "");
    EXPECT_EQ(openAnswered(confirms(file)), utf8(file.wstring()));
}

struct FilterCase {
    std::string barSeparated;
    std::string api;
};

class DialogFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(DialogFilter, BarsBecomeNulsAndTheListEndsWithTwo)
{
    // Compares std::string values, whose length counts the embedded NULs, so a missing one at the
    // end is noticed.
    EXPECT_EQ(dialogFilter(GetParam().barSeparated), GetParam().api);
}

using namespace std::string_literals;

// The s suffix keeps everything past the first NUL, where a plain literal would be cut. In the
// second row the 16 characters become 18: the bar turns into a NUL, the semicolon between patterns
// stays, and two NULs are added.
INSTANTIATE_TEST_SUITE_P(Filters, DialogFilter, testing::Values(
    FilterCase{text::profileFilter, "All Files (*.*)\0*.*\0Dovra Files (*.pxf)\0*.pxf\0\0"s},
    FilterCase{"Text|*.txt;*.log", "Text\0*.txt;*.log\0\0"s}));

}  // namespace
