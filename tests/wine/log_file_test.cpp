// The log file on disk: where it is, entries appended across runs of the writer, the trim past its
// bound, and a log that cannot be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "log_file_win32.h"
#include "process_windows.h"
#include "temp_folder.h"
#include "transfer_log.h"

namespace fs = std::filesystem;

namespace {

// LOCALAPPDATA pointed somewhere else for as long as it lives, or unset with nullptr.
class LocalAppData {
public:
    explicit LocalAppData(const wchar_t* folder)
    {
        wchar_t old[MAX_PATH * 4] = {};
        had_ = GetEnvironmentVariableW(L"LOCALAPPDATA", old, MAX_PATH * 4) > 0;
        old_ = old;
        SetEnvironmentVariableW(L"LOCALAPPDATA", folder);
    }
    ~LocalAppData() { SetEnvironmentVariableW(L"LOCALAPPDATA", had_ ? old_.c_str() : nullptr); }
    LocalAppData(const LocalAppData&) = delete;
    LocalAppData& operator=(const LocalAppData&) = delete;

private:
    bool had_ = false;
    std::wstring old_;
};

class LogFileTest : public testing::Test {
protected:
    TempFolder temp{"log-file"};
    LocalAppData pointed{temp.path().wstring().c_str()};
    fs::path file = temp.path() / "Dovra" / "Dovra.log";
};

TEST_F(LogFileTest, IsDovraLogInADovraFolderThatIsMadeWhenMissing)
{
    EXPECT_EQ(fs::path(logFilePath()), file);
    ASSERT_FALSE(fs::exists(file.parent_path()));
    LogFileWin32().append("entry\r\n");
    EXPECT_EQ(fileBytes(file), "entry\r\n");
}

TEST_F(LogFileTest, EachRunAppendsItsEntriesInUtf8)
{
    LogFileWin32 first;
    first.append("one: Пётр\r\n");
    first.append("two: データ\r\n");
    LogFileWin32 second;
    second.append("three\r\n");
    EXPECT_EQ(fileBytes(file), "one: Пётр\r\ntwo: データ\r\nthree\r\n");
}

TEST_F(LogFileTest, PastItsBoundLosesTheOlderHalfInWholeLines)
{
    std::string old;
    for (int line = 0; old.size() < logFileBound - 50; ++line) old += "line " + std::to_string(line) + " of the old log\r\n";
    LogFileWin32 log;
    log.append(old);
    ASSERT_EQ(fileBytes(file), old);
    const std::string entry(100, 'n');
    log.append(entry);
    const std::string kept = fileBytes(file);
    EXPECT_TRUE(kept == std::string(newerHalf(old + entry))) << kept.size() << " bytes kept";
    EXPECT_LT(kept.size(), logFileBound / 2 + 100);
    EXPECT_EQ(kept.substr(0, 5), "line ");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// Two writers, as two windows are, appending at once through several trims: an entry that one
// appends while the other trims must not go with the file the trim replaces. What each writer
// still has in the file is then an unbroken run of its entries, ending with its last.
TEST_F(LogFileTest, TwoWritersAtOnceLoseNoEntryToEachOthersTrim)
{
    constexpr int entriesEach = 2500;
    const std::string filler(1000, '.');
    const auto write = [&](char writer) {
        LogFileWin32 log;
        for (int number = 0; number < entriesEach; ++number)
            log.append(std::string(1, writer) + " " + std::to_string(number) + " " + filler + "\r\n");
    };
    std::thread a(write, 'a');
    std::thread b(write, 'b');
    a.join();
    b.join();

    std::map<char, std::vector<int>> kept;
    std::istringstream lines(fileBytes(file));
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line[1] == ' ') kept[line[0]].push_back(std::stoi(line.substr(2)));
    for (const char writer : {'a', 'b'}) {
        const std::vector<int>& numbers = kept[writer];
        ASSERT_FALSE(numbers.empty()) << writer << " kept nothing";
        EXPECT_EQ(numbers.back(), entriesEach - 1) << writer;
        for (std::size_t i = 1; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << writer << " lost the entries after " << numbers[i - 1];
    }
}

TEST_F(LogFileTest, ThatCannotBeWrittenRaisesWithItsPath)
{
    fs::create_directories(file);  // a folder where the file should be
    try {
        LogFileWin32().append("entry\r\n");
        FAIL() << "nothing raised";
    } catch (const LogFileFailure& failure) {
        EXPECT_EQ(fs::path(utf16(failure.path())), file);
        EXPECT_NE(failure.number(), 0);
    }
}

// A file that another program, or a crash, left without a line end: the next entry starts a line.
TEST_F(LogFileTest, AnEntryAfterAFileThatEndsMidLineStartsALineOfItsOwn)
{
    fs::create_directories(file.parent_path());
    putFile(file, "older entry\r\nline 0 of flood\r\nline ");
    LogFileWin32().append("next\r\n");
    EXPECT_EQ(fileBytes(file), "older entry\r\nline 0 of flood\r\nline \r\nnext\r\n");
    LogFileWin32().append("after\r\n");
    EXPECT_EQ(fileBytes(file), "older entry\r\nline 0 of flood\r\nline \r\nnext\r\nafter\r\n");
}

// LOCALAPPDATA naming a device would have the folder made, and the log written, there: COM3 is the
// tests' serial port. Refused at once, with the failure of a name that is no file on disk and the
// log file's path under it.
class DeviceLocalAppData : public testing::TestWithParam<const wchar_t*> {};

TEST_P(DeviceLocalAppData, IsRefusedAtOnce)
{
    LocalAppData pointed(GetParam());
    try {
        LogFileWin32().append("entry\r\n");
        FAIL() << "nothing raised";
    } catch (const LogFileFailure& failure) {
        EXPECT_EQ(failure.number(), 32002);
        EXPECT_EQ(failure.description(), "The name is that of a device or a pipe, not of a file on disk");
        // The session is told which file, and so which folder, it was.
        EXPECT_EQ(utf16(failure.path()).rfind(GetParam(), 0), 0u) << failure.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceLocalAppData,
                         testing::Values(L"COM3", L"C:\\users\\NUL", L"\\\\.\\COM3", L"\\\\.\\pipe\\dovra", L"aux.dat"));

// A test drive of 64 KB, filled but for the bytes the old log's last block still has: an entry
// longer than that is cut off mid-way by the system, and must leave the file as it was.
TEST(LogFileOnAFullDisk, AFailedAppendLeavesTheFileByteForByteAndTheNextEntryStartsALine)
{
    const char* drive = std::getenv("DOVRA_TEST_SMALL_DRIVE");
    if (!drive) {
        const char* skipped = std::getenv("DOVRA_TEST_DRIVES_SKIPPED");
        GTEST_SKIP() << "no small drive: " << (skipped ? skipped : "the test runs without tests/wine/with_test_drives.sh");
    }
    const fs::path base = fs::path(std::string(drive) + "\\") / "appdata";
    fs::create_directories(base / "Dovra");
    LocalAppData pointed(base.wstring().c_str());
    const fs::path log = base / "Dovra" / "Dovra.log";
    std::string old;
    for (int line = 0; old.size() < 5000; ++line) old += "line " + std::to_string(line) + " of the old log\r\n";
    putFile(log, old);

    const fs::path filler = base / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    std::string flood;
    for (int line = 0; flood.size() < 16000; ++line) flood += "line " + std::to_string(line) + " of flood\r\n";
    try {
        LogFileWin32().append(flood);
        FAIL() << "the flood fitted on the full drive";
    } catch (const LogFileFailure& failure) {
        EXPECT_EQ(fs::path(utf16(failure.path())), log);
        EXPECT_NE(failure.number(), 0);
    }
    EXPECT_TRUE(fileBytes(log) == old) << fileBytes(log).size() << " bytes instead of " << old.size();

    fs::remove(filler);
    LogFileWin32().append("next entry\r\n");
    EXPECT_TRUE(fileBytes(log) == old + "next entry\r\n") << fileBytes(log).substr(old.size());
}

TEST(LogFileWithoutTheVariable, IsInTheKnownFolderOfLocalApplicationData)
{
    LocalAppData unset(nullptr);
    wchar_t* known = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known), S_OK);
    const fs::path expected = fs::path(known) / "Dovra" / "Dovra.log";
    CoTaskMemFree(known);
    EXPECT_EQ(fs::path(logFilePath()), expected);
}

}  // namespace
