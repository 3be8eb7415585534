// The profile commands through the real Dovra.exe: names as the user types them in its dialogs,
// and what the window says when the system refuses a profile.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dovra_driver.h"
#include "file_bytes.h"

namespace fs = std::filesystem;

namespace {

using driver::Dovra;

// Types the name into the dialog in UTF-16, as a user would in any script, and confirms it; with
// `replace`, answers the dialog's question about an existing file with Yes.
bool answerWide(const Dovra& dovra, const std::string& title, const fs::path& file, bool replace = false)
{
    const HWND dialog = dovra.fileDialog(title);
    if (!dialog) return false;
    driver::confirmFileName(dialog, file.wstring());
    if (replace) {
        const HWND question = driver::waitForDialog(dovra.thread(), std::nullopt, dialog);
        if (!question) return false;
        // Posted, not sent: a sent click returns only when its handler does, and the test must be
        // free to answer whatever the program shows next.
        PostMessageW(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
    }
    // True only once the dialog's window is gone; a dialog that stays open, for instance because
    // it refused the name, gives false.
    return driver::waitFor([&] { return !IsWindow(dialog); });
}

// Asks by the UTF-16 name, so the result does not depend on the code page. A folder of that name
// counts as well.
bool onDisk(const fs::path& file) { return GetFileAttributesW(file.wstring().c_str()) != INVALID_FILE_ATTRIBUTES; }

struct Named {
    const wchar_t* typed;
    // Differs from the typed name where an extension is added: "myprofile" becomes
    // "myprofile.pxf", while "settings.txt" keeps its own.
    const wchar_t* written;
};

class SavedThroughTheWindow : public testing::TestWithParam<Named> {};

TEST_P(SavedThroughTheWindow, IsWrittenUnderTheNameTheDialogGaveAndOpensAgain)
{
    const auto& c = GetParam();
    Dovra dovra;
    ASSERT_TRUE(CreateDirectoryW((dovra.folder() / L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438").wstring().c_str(), nullptr));
    dovra.type(ids::BDIR, "C:\\pilot");
    dovra.choose(ids::Saveas);
    ASSERT_TRUE(answerWide(dovra, "Save As", dovra.folder() / c.typed));
    EXPECT_EQ(dovra.closeMessageBox(), "The file has been saved!");
    EXPECT_TRUE(onDisk(dovra.folder() / c.written));
    if (std::wstring(c.typed) != c.written) {
        EXPECT_FALSE(onDisk(dovra.folder() / c.typed));
    }

    dovra.choose(ids::clearem);
    ASSERT_TRUE(driver::waitFor([&] { return dovra.text(ids::BDIR).empty(); }));
    dovra.choose(ids::Open);
    ASSERT_TRUE(answerWide(dovra, "Open", dovra.folder() / c.written));
    EXPECT_TRUE(driver::waitFor([&] { return dovra.text(ids::BDIR) == "C:\\pilot"; }));
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
}

INSTANTIATE_TEST_SUITE_P(Names, SavedThroughTheWindow, testing::Values(
    Named{L"myprofile", L"myprofile.pxf"},
    Named{L"settings.txt", L"settings.txt"},
    Named{L"Pr\u00fcfung.pxf", L"Pr\u00fcfung.pxf"},
    Named{L"\u30d0\u30c3\u30af\u30a2\u30c3\u30d7", L"\u30d0\u30c3\u30af\u30a2\u30c3\u30d7.pxf"},
    Named{L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438\\p.pxf", L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438\\p.pxf"}));

TEST(ProfileWindow, SaveOntoAReadOnlyProfileSaysSoAndKeepsIt)
{
    Dovra dovra;
    const fs::path profile = dovra.folder() / "read-only.pxf";
    const std::string old = "C:\\old\r\n\r\n\r\n1\r\n9600\r\n0\r\n0\r\n";
    putFile(profile, old);
    ASSERT_TRUE(SetFileAttributesW(profile.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    dovra.type(ids::BDIR, "C:\\new");
    dovra.choose(ids::Saveas);
    // The file exists, so the dialog asks before replacing it, and the answer has to be Yes for
    // the save to reach the read-only profile at all.
    ASSERT_TRUE(answerWide(dovra, "Save As", profile, true));

    const std::string shown = dovra.closeMessageBox();
    // Error 5 is ERROR_ACCESS_DENIED. The description after it is in the system's language, so
    // only the start is compared.
    const std::string start = "The profile has not been saved:\r\n" + profile.string() + "\r\nError 5: ";
    EXPECT_EQ(shown.substr(0, start.size()), start) << shown;
    EXPECT_TRUE(GetFileAttributesW(profile.wstring().c_str()) & FILE_ATTRIBUTE_READONLY) << "read-only no more";
    // The profile must be the only entry; a copy made for the save would be a second one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dovra.folder()), fs::directory_iterator()), 1);
    // Cleared at the end because Windows does not delete a read-only file, and the folder has to
    // be removable.
    SetFileAttributesW(profile.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The program must still be running after the refusal.
    EXPECT_FALSE(dovra.exited(0));
}

std::size_t peakMemoryOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // The memory belongs to the program's process, not the test's, so it is opened by the id
    // behind its window, with the two rights GetProcessMemoryInfo asks for.
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    CloseHandle(process);
    return counters.PeakWorkingSetSize;
}

// The file that once ended the program: far past any profile, sparse so that the case stays quick.
TEST(ProfileWindow, OpenOfAHugeFileSaysSoAndKeepsTheFields)
{
    Dovra dovra;
    const fs::path huge = dovra.folder() / "huge.pxf";
    {
        const HANDLE file = CreateFileW(huge.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 3LL << 30;
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        // Gives the file its size of 3,221,225,472 bytes without writing any data; moving the
        // pointer alone would leave it empty.
        SetEndOfFile(file);
        CloseHandle(file);
    }
    dovra.type(ids::BDIR, "C:\\kept");
    dovra.type(ids::DBNAME, "MemoDB");
    // The first dialog loads the shell's libraries: not what is measured.
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.cancelFileDialog("Open"));
    // Read after the cancelled dialog, so the difference below covers the second dialog and the
    // open itself.
    const std::size_t before = peakMemoryOf(dovra.window());
    dovra.choose(ids::Open);
    ASSERT_TRUE(dovra.answerFileDialog("Open", huge.string()));

    EXPECT_EQ(dovra.closeMessageBox(), "The profile could not be opened:\r\n" + huge.string() +
                                           "\r\nError 32000: The file is too large to be a profile");
    // The limit is 33,554,432 bytes, about a hundredth of the file, so reading the file whole
    // could not stay below it.
    EXPECT_LT(peakMemoryOf(dovra.window()) - before, 32u << 20) << "bytes of peak working set taken by the open";
    EXPECT_EQ(dovra.text(ids::BDIR), "C:\\kept");
    EXPECT_EQ(dovra.text(ids::DBNAME), "MemoDB");
    EXPECT_FALSE(dovra.exited(0));
}

}  // namespace
