// The Win32 profile store: exact bytes, replacing only a complete copy, no file left open or behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "messages.h"
#include "profile_form.h"
#include "profile_store_win32.h"
#include "profiles.h"
#include "win32_failure.h"

namespace fs = std::filesystem;

namespace {

const std::string oldProfile = "C:\\old\r\nlist.txt\r\nMemoDB\r\n2\r\n19200\r\n0\r\n1\r\n";

std::string everyByte()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes + "\r\n" + bytes;
}

// Writes half of what it is given, then fails as a full disk does.
void writeHalfThenDiskFull(HANDLE file, const char* data, DWORD size)
{
    writeAll(file, data, size / 2);
    throw win32Failure(ERROR_DISK_FULL);
}

class ProfileStoreWin32Test : public testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        folder = fs::temp_directory_path() /
                 ("dovra-store-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++));
        fs::create_directories(folder);
    }

    void TearDown() override { fs::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }

    std::string bytes(const std::string& file) { return store.read(file); }

    void put(const std::string& file, const std::string& content) { store.write(file, content); }

    std::size_t filesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    // A file the store left open could not be opened for exclusive use.
    static void expectClosed(const std::string& file)
    {
        const HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file << " is still open, error " << GetLastError();
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }

    static long failureOf(const std::function<void()>& command)
    {
        try {
            command();
        } catch (const Failure& failure) {
            return failure.number();
        }
        ADD_FAILURE() << "no Failure raised";
        return 0;
    }

    ProfileStoreWin32 store;
    fs::path folder;
};

TEST_F(ProfileStoreWin32Test, WritesAndReadsBackEveryByteValue)
{
    const auto file = path("bytes.pxf");
    put(file, everyByte());
    EXPECT_EQ(bytes(file), everyByte());
    EXPECT_EQ(filesInFolder(), 1u);
    expectClosed(file);
}

TEST_F(ProfileStoreWin32Test, ReplacesALongerProfileEntirely)
{
    const auto file = path("p.pxf");
    put(file, oldProfile + oldProfile);
    put(file, "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n");
    EXPECT_EQ(bytes(file), "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(ProfileStoreWin32Test, WriteFailingPartWayLeavesTheOldProfileByteForByte)
{
    const auto file = path("p.pxf");
    put(file, oldProfile);
    ProfileStoreWin32 failing(writeHalfThenDiskFull);

    EXPECT_EQ(failureOf([&] { failing.write(file, everyByte()); }), ERROR_DISK_FULL);

    EXPECT_EQ(bytes(file), oldProfile);
    EXPECT_EQ(filesInFolder(), 1u) << "the unfinished copy was left behind";
    expectClosed(file);
}

TEST_F(ProfileStoreWin32Test, WriteFailingPartWayCreatesNothing)
{
    ProfileStoreWin32 failing(writeHalfThenDiskFull);
    EXPECT_EQ(failureOf([&] { failing.write(path("new.pxf"), oldProfile); }), ERROR_DISK_FULL);
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(ProfileStoreWin32Test, ProfileHeldOpenElsewhereIsNotReplaced)
{
    const auto file = path("held.pxf");
    put(file, oldProfile);
    const HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    EXPECT_NE(failureOf([&] { store.write(file, everyByte()); }), 0);
    CloseHandle(held);

    EXPECT_EQ(bytes(file), oldProfile);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(ProfileStoreWin32Test, MissingFolderOrFileRaisesTheSystemsError)
{
    EXPECT_NE(failureOf([&] { store.write(path("no such folder\\p.pxf"), oldProfile); }), 0);
    EXPECT_EQ(failureOf([&] { store.read(path("no such profile.pxf")); }), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(ProfileStoreWin32Test, ReadLeavesTheProfileClosed)
{
    const auto file = path("p.pxf");
    put(file, oldProfile);
    bytes(file);
    expectClosed(file);
}

TEST_F(ProfileStoreWin32Test, RelativeNameIsWrittenInTheCurrentDirectory)
{
    char previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.string().c_str()));
    put("relative.pxf", oldProfile);
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(bytes(path("relative.pxf")), oldProfile);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(ProfileStoreWin32Test, SaveAsWhoseWritingFailsKeepsTheOldProfileAndSaysNothing)
{
    const auto file = path("p.pxf");
    put(file, oldProfile);
    ProfileStoreWin32 failing(writeHalfThenDiskFull);
    ProfileForm rig(failing);
    rig.dialog.confirms(file);

    Saveas_Click(rig.form);

    EXPECT_TRUE(rig.msgBox.shown.empty());
    EXPECT_EQ(bytes(file), oldProfile);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(ProfileStoreWin32Test, SaveAsThenOpenThroughTheStore)
{
    const auto file = path("p.pxf");
    put(file, oldProfile);
    ProfileForm rig(store);
    rig.fields.setText(TextField::DBNAME, "Memo, \"Todo\"");
    rig.dialog.confirms(file);

    Saveas_Click(rig.form);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{text::profileSaved});
    EXPECT_EQ(bytes(file), "\r\n\r\nMemo, \"Todo\"\r\n1\r\n9600\r\n0\r\n0\r\n");

    put(file, oldProfile);
    Open_Click(rig.form);
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\old");
    EXPECT_EQ(rig.fields.state(CheckBox::EXCLUDE), 1);
    expectClosed(file);
}

}  // namespace
