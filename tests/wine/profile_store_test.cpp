// The Win32 profile store: ANSI bytes on disk under every locale, file names in every script,
// replacing only a complete copy the way Windows does, and one message for each refusal.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "field_rules.h"
#include "file_bytes.h"
#include "file_handle.h"
#include "host_path.h"
#include "in_folder.h"
#include "process_windows.h"
#include "profile_form.h"
#include "profile_store_win32.h"
#include "profiles.h"
#include "temp_folder.h"
#include "win32_failure.h"

namespace fs = std::filesystem;

namespace {

const std::string oldProfile = "C:\\old\r\nlist.txt\r\nMemoDB\r\n2\r\n19200\r\n0\r\n1\r\n";
const std::vector<std::string> oldLines = {"C:\\old", "list.txt", "MemoDB", "2", "19200", "0", "1"};
const std::string newProfile = "C:\\new\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n";

// Writes half of what it is given, then fails as a full disk does.
void writeHalfThenDiskFull(HANDLE file, const std::string& bytes)
{
    // The bytes must reach the file before the throw, or there would be no unfinished copy to
    // clean up. Of the 42 bytes of oldProfile, 21 are written.
    writeAll(file, bytes.substr(0, bytes.size() / 2));
    throw win32Failure(ERROR_DISK_FULL);
}

std::size_t filesIn(const fs::path& folder)
{
    // Counts the direct entries of the folder, subfolders included and their contents not, so a
    // working copy left beside a profile shows as one too many.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The names in a folder, for the message of a case that found one too many.
std::string namesIn(const fs::path& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) names += "[" + utf8(entry.path().filename().wstring()) + "] ";
    return names;
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned because a plain char above 0x7F may be negative, and b >> 4
    // would then index before the table. Byte 0xFC gives "FC ".
    for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15], ' '};
    return out;
}

// The system's descriptions come in the user's language: in UTF-8 like every text of the window.
bool isUtf8(const std::string& text)
{
    // The call fails for a length of 0, so empty text is accepted first. The flag makes an invalid
    // sequence return 0 instead of being replaced, and the null buffer of size 0 asks only for the
    // length, so nothing is converted.
    return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                               nullptr, 0) > 0;
}

// Runs the command and gives the number of the Failure it raises. A command that raises nothing
// fails the test here and yields 0; exceptions of other types pass through to the caller.
long failureOf(const std::function<void()>& command)
{
    try {
        command();
    } catch (const Failure& failure) {
        return failure.number();
    }
    ADD_FAILURE() << "no Failure raised";
    return 0;
}

// Gives each case a folder of its own and a store built with its default writer. Cases that need a
// failing write build a second store beside this one.
class ProfileStoreWin32Test : public testing::Test {
protected:
    // The cases leave read-only files, which the system would not remove with the folder.
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, temp among them, so the attributes are
        // cleared in time. With the error code, a folder that cannot be listed gives an empty loop
        // instead of an exception.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
            SetFileAttributesW(entry.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    std::string path(const char* name) const { return (folder / name).string(); }

    // A file the store left open could not be opened for exclusive use.
    static void expectClosed(const fs::path& file)
    {
        // Share mode 0 makes the open fail while another handle to the file exists with read,
        // write or delete access, and OPEN_EXISTING keeps the check from creating the file it
        // looks for.
        const HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file << " is still open, error " << GetLastError();
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }

    TempFolder temp{"store"};
    // A reference into temp, so temp has to stay declared before it: members are initialized in
    // the order of declaration.
    const fs::path& folder = temp.path();
    ProfileStoreWin32 store;
};

TEST_F(ProfileStoreWin32Test, ReplacesALongerProfileEntirely)
{
    const auto file = path("p.pxf");
    // The first profile has 84 bytes and the second 22. Writing over the old file without cutting
    // it would leave 62 old bytes after the new ones, which the comparison would show.
    store.write(file, oldProfile + oldProfile);
    store.write(file, "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n");
    EXPECT_EQ(fileBytes(file), "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n");
    EXPECT_EQ(filesIn(folder), 1u);
    expectClosed(file);
}

TEST_F(ProfileStoreWin32Test, WriteFailingPartWayLeavesTheOldProfileByteForByte)
{
    const auto file = path("p.pxf");
    putFile(file, oldProfile);
    // The store takes the function that writes the bytes, so the failure strikes inside write,
    // after part of the data has gone out.
    ProfileStoreWin32 failing(writeHalfThenDiskFull);

    EXPECT_EQ(failureOf([&] { failing.write(file, oldProfile + oldProfile); }), ERROR_DISK_FULL);

    EXPECT_EQ(fileBytes(file), oldProfile);
    // One entry is the profile itself; a second would be the copy that was being written.
    EXPECT_EQ(filesIn(folder), 1u) << "the unfinished copy was left behind: " << namesIn(folder);
    expectClosed(file);
}

TEST_F(ProfileStoreWin32Test, WriteFailingPartWayCreatesNothing)
{
    ProfileStoreWin32 failing(writeHalfThenDiskFull);
    // No profile exists beforehand, so after the failure neither the target name nor a partial
    // copy may be in the folder.
    EXPECT_EQ(failureOf([&] { failing.write(path("new.pxf"), oldProfile); }), ERROR_DISK_FULL);
    EXPECT_EQ(filesIn(folder), 0u);
}

TEST_F(ProfileStoreWin32Test, MissingFolderOrFileRaisesTheSystemsError)
{
    // Windows tells a missing folder (path not found) from a missing file in an existing folder
    // (file not found), and the store has to pass on the number it got. The last check shows that
    // the failed write did not create the folder either.
    EXPECT_EQ(failureOf([&] { store.write(path("no such folder\\p.pxf"), oldProfile); }), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(failureOf([&] { store.read(path("no such profile.pxf")); }), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(filesIn(folder), 0u);
}

TEST_F(ProfileStoreWin32Test, ReadStopsAfterTheSeventhLineAndLeavesTheProfileClosed)
{
    const auto file = path("p.pxf");
    putFile(file, oldProfile + "an eighth line\r\n");
    EXPECT_EQ(store.read(file), oldLines);
    expectClosed(file);
}

TEST_F(ProfileStoreWin32Test, RelativeNameIsWrittenInTheCurrentDirectory)
{
    {
        // The name passed below has no folder part, so anything the store creates on the way has
        // to work in the current directory as well. The checks after the block use the full path.
        const InFolder inFolder(folder);
        store.write("relative.pxf", oldProfile);
    }
    EXPECT_EQ(fileBytes(folder / "relative.pxf"), oldProfile);
    EXPECT_EQ(filesIn(folder), 1u);
}

// Names in three scripts, one in a folder named in Cyrillic: the W calls take each in any locale.
TEST_F(ProfileStoreWin32Test, FileNamesInEveryScriptAreWrittenAndReadUnderTheirOwnName)
{
    ASSERT_TRUE(CreateDirectoryW((folder / L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438").wstring().c_str(), nullptr));
    const std::vector<fs::path> names = {
        L"Pr\u00fcfung.pxf", L"\u30d0\u30c3\u30af\u30a2\u30c3\u30d7.pxf",
        fs::path(L"\u041f\u0440\u043e\u0444\u0438\u043b\u0438") / L"p.pxf"};
    for (const auto& name : names) {
        const fs::path file = folder / name;
        const std::string utf8Name = utf8(file.wstring());
        store.write(utf8Name, oldProfile);
        EXPECT_NE(GetFileAttributesW(file.wstring().c_str()), INVALID_FILE_ATTRIBUTES) << utf8Name;
        EXPECT_EQ(store.read(utf8Name), oldLines) << utf8Name;
    }
    EXPECT_EQ(filesIn(folder), 3u);
}

// Hidden, system and archive, and a DACL of its own: a save hands every one to the new file.
TEST_F(ProfileStoreWin32Test, ASavedProfileKeepsItsAttributesAndPermissions)
{
    const fs::path file = path("kept.pxf");
    putFile(file, oldProfile);
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(file.wstring().c_str(), attributes));
    // Everyone may do everything, and no one else is named: a DACL no new file gets by default.
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    // An ACL has to start on a DWORD boundary, which a plain char array does not promise. It needs
    // 28 bytes here: 8 for the header and 20 for one entry with the 12-byte SID of Everyone.
    alignas(DWORD) char aclBuffer[128];
    const auto acl = reinterpret_cast<PACL>(aclBuffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, everyone));
    // The entry holds its own copy of the SID, so the SID can be freed before the ACL is used.
    FreeSid(everyone);
    // The descriptor stores only a pointer to the ACL, so aclBuffer must stay alive and unchanged
    // until SetFileSecurityW has read it.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
    ASSERT_TRUE(SetFileSecurityW(file.wstring().c_str(), DACL_SECURITY_INFORMATION, &descriptor));
    const auto dacl = [&file] {
        DWORD needed = 0;
        // With no buffer this call is meant to fail; it only reports the size needed. The second
        // call then fills a string of exactly that size.
        GetFileSecurityW(file.wstring().c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
        std::string bytes(needed, '\0');
        GetFileSecurityW(file.wstring().c_str(), DACL_SECURITY_INFORMATION, bytes.data(), needed, &needed);
        return bytes;
    };
    // The DACL is read back from the file instead of being compared with the descriptor built
    // above: the system returns one self-contained block, while the built descriptor points to its
    // ACL elsewhere.
    const std::string daclBefore = dacl();

    store.write(file.string(), "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n");

    EXPECT_EQ(fileBytes(file), "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n");
    EXPECT_EQ(GetFileAttributesW(file.wstring().c_str()), attributes);
    EXPECT_EQ(hex(dacl()), hex(daclBefore));
    EXPECT_EQ(filesIn(folder), 1u);
}

// Another program that holds the profile open, sharing it fully, does not keep it from being read.
TEST_F(ProfileStoreWin32Test, AProfileHeldOpenWithFullSharingIsRead)
{
    const auto file = path("shared.pxf");
    putFile(file, oldProfile);
    FileHandle held(CreateFileW(fs::path(file).wstring().c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_EQ(store.read(file), oldLines);
}

struct Marked {
    const char* what;
    std::string bytes;
};

class MarkedProfile : public ProfileStoreWin32Test, public testing::WithParamInterface<Marked> {};

// As another editor saves it, under every locale: the mark, not the code page, says how it is read.
TEST_P(MarkedProfile, LoadsItsTextsWhateverTheCodePage)
{
    const auto file = path("marked.pxf");
    putFile(file, GetParam().bytes);
    EXPECT_EQ(store.read(file), (std::vector<std::string>{"C:\\M\xc3\xbcller", "\xd0\x94", "\xe8\xa1\xa8", "2", "19200",
                                                          "0", "1"}))
        << GetParam().what;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Marks, MarkedProfile, testing::Values(
    Marked{"UTF-8", "\xEF\xBB\xBF" "C:\\M\xc3\xbcller\r\n\xd0\x94\r\n\xe8\xa1\xa8\r\n2\r\n19200\r\n0\r\n1\r\n"},
    Marked{"UTF-16 LE", "\xFF\xFE" "C\0:\0\\\0M\0\xfc\0l\0l\0e\0r\0\r\0\n\0\x14\x04\r\0\n\0\x68\x88\r\0\n\0"
                        "2\0\r\0\n\0" "1\0" "9\0" "2\0" "0\0" "0\0\r\0\n\0" "0\0\r\0\n\0" "1\0\r\0\n\0"s},
    Marked{"UTF-16 BE", "\xFE\xFF" "\0C\0:\0\\\0M\0\xfc\0l\0l\0e\0r\0\r\0\n\x04\x14\0\r\0\n\x88\x68\0\r\0\n"
                        "\0" "2\0\r\0\n\0" "1\0" "9\0" "2\0" "0\0" "0\0\r\0\n\0" "0\0\r\0\n\0" "1\0\r\0\n"s}));

// Under a double-byte code page a lead byte can end a line, as a truncated text leaves it: the line
// end is still one, and every later line is where it was.
TEST_F(ProfileStoreWin32Test, ALeadByteBeforeALineEndTakesNoLineEndWithIt)
{
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    if (info.MaxCharSize != 2) GTEST_SKIP() << "code page " << GetACP() << " has no lead bytes";
    const char lead = static_cast<char>(info.LeadByte[0]);
    const auto file = path("lead.pxf");
    putFile(file, "C:\\" + std::string(1, lead) + "\r\nlist.txt" + lead + "\nMemoDB\r\n2\r\n19200\r\n0\r\n1\r\n");
    const auto lines = store.read(file);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].substr(0, 3), "C:\\");
    EXPECT_EQ(lines[1].substr(0, 8), "list.txt");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              std::vector<std::string>(oldLines.begin() + 2, oldLines.end()));
}

// What the fuzz targets' model of 932 claims of Wine: a lead byte takes the next byte with it, a CR
// too, and stands for U+30FB where that makes no character, or where nothing follows.
TEST_F(ProfileStoreWin32Test, TheSystemDecodesALeadByteAsTheModelOf932Does)
{
    if (GetACP() != 932) GTEST_SKIP() << "the model's claim is of code page 932, this locale's is " << GetACP();
    const auto decoded = [](const std::string& bytes) {
        wchar_t wide[16] = {};
        const int length = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), wide, 16);
        return std::wstring(wide, static_cast<std::size_t>(length > 0 ? length : 0));
    };
    EXPECT_EQ(decoded("a\x83\r\n"), L"a\u30fb\n");
    EXPECT_EQ(decoded("\x83"), L"\u30fb");
    EXPECT_EQ(decoded("\x95\x5c"), L"\u8868");
}

// The profiles with_host_files.sh made on the host, or why it could not.
std::optional<fs::path> hostFiles(std::string& reason)
{
    if (const char* folder = std::getenv("DOVRA_TEST_HOST_FILES")) return fs::path(folder);
    const char* skipped = std::getenv("DOVRA_TEST_HOST_FILES_SKIPPED");
    reason = skipped ? skipped : "the test runs without tests/wine/with_host_files.sh";
    return std::nullopt;
}

struct HostSave {
    const char* what;
    const char* saved;                // through this name
    std::vector<const char*> changed;  // these names then hold the new profile
};

class SavedOnTheHost : public ProfileStoreWin32Test, public testing::WithParamInterface<HostSave> {};

// with_host_files.sh checks afterwards what the host alone sees: links, link counts and the mode.
TEST_P(SavedOnTheHost, KeepsWhatTheHostGaveTheProfile)
{
    const auto& c = GetParam();
    std::string reason;
    const auto folder = hostFiles(reason);
    if (!folder) GTEST_SKIP() << reason;
    const std::size_t filesBefore = filesIn(*folder / "linked");

    store.write((*folder / c.saved).string(), newProfile);

    for (const char* name : c.changed) EXPECT_EQ(fileBytes(*folder / name), newProfile) << c.what << ": " << name;
    EXPECT_EQ(filesIn(*folder / "linked"), filesBefore) << c.what << ": " << namesIn(*folder / "linked");
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedOnTheHost, testing::Values(
    HostSave{"through a symbolic link", "linked\\link.pxf", {"linked\\link.pxf", "linked\\target.pxf"}},
    HostSave{"through a hard link", "linked\\hard.pxf", {"linked\\hard.pxf", "linked\\hard-other.pxf"}},
    HostSave{"a profile of mode 600", "private.pxf", {"private.pxf"}},
    HostSave{"a writable profile in a folder that takes no new file", "locked\\profile.pxf",
             {"locked\\profile.pxf"}}));

// The folder refuses a new file, so the profile is rewritten in place: a write that fails there
// gives it its old bytes back.
TEST_F(ProfileStoreWin32Test, AFailedWriteInAFolderThatTakesNoNewFileLeavesTheOldBytes)
{
    std::string reason;
    const auto folder = hostFiles(reason);
    if (!folder) GTEST_SKIP() << reason;
    const fs::path profile = *folder / "locked" / "profile.pxf";
    ProfileStoreWin32 failing(writeHalfThenDiskFull);

    EXPECT_EQ(failureOf([&] { failing.write(profile.string(), newProfile + newProfile); }), ERROR_DISK_FULL);

    EXPECT_EQ(fileBytes(profile), oldProfile);
    expectClosed(profile);
}

// The system refusing a save, each way a save once ended without a word.
struct Refusal {
    const char* what;
    // Makes the case's profile, holding oldProfile, and what refuses it; a reason when it cannot.
    std::function<std::optional<std::string>(const fs::path& folder, fs::path& profile)> prepare;
    // The Win32 error expected, which the message must show as a decimal number:
    // ERROR_ACCESS_DENIED appears as "Error 5: ".
    long number;
};

class SaveRefused : public ProfileStoreWin32Test, public testing::WithParamInterface<Refusal> {};

// Files other programs hold open during a case.
std::vector<HANDLE> holds;

void releaseHolds()
{
    // The handles come from heldProfile, which both refusal suites use. Clearing the list
    // afterwards keeps a later call from closing the same handles twice.
    for (const HANDLE held : holds) CloseHandle(held);
    holds.clear();
}

TEST_P(SaveRefused, SaysSoAndLeavesTheOldProfileAndNoStrayFile)
{
    const auto& c = GetParam();
    fs::path profile;
    if (const auto reason = c.prepare(folder, profile)) GTEST_SKIP() << *reason;
    const fs::path where = profile.parent_path();
    const DWORD attributesBefore = GetFileAttributesW(profile.wstring().c_str());
    const std::size_t filesBefore = filesIn(where);
    ProfileForm rig(store);
    rig.fields.setText(TextField::BDIR, "C:\\new");
    // More than a page of the drive, so that a full one cannot take it in the old file's place.
    rig.fields.setText(TextField::FNAME, std::string(3 * 4096, 'x'));
    rig.dialog.confirms(profile.string());

    Saveas_Click(rig.form);

    ASSERT_EQ(rig.msgBox.shown.size(), 1u) << c.what;
    const std::string start = "The profile has not been saved:\r\n" + profile.string() + "\r\nError " +
                              std::to_string(c.number) + ": ";
    EXPECT_EQ(rig.msgBox.shown[0].substr(0, start.size()), start) << c.what << ": " << rig.msgBox.shown[0];
    releaseHolds();
    if (attributesBefore & FILE_ATTRIBUTE_DIRECTORY)
        EXPECT_TRUE(fs::exists(profile / "inside")) << c.what << ": the folder lost what it held";
    else
        EXPECT_EQ(fileBytes(profile), oldProfile) << c.what;
    EXPECT_EQ(GetFileAttributesW(profile.wstring().c_str()), attributesBefore) << c.what;
    EXPECT_EQ(filesIn(where), filesBefore) << c.what << ": a stray file";
}

// The drives that with_test_drives.sh maps, or why it could not.
std::optional<std::string> testDrive(const char* variable, const char* name, fs::path& profile)
{
    const char* drive = std::getenv(variable);
    if (!drive) {
        const char* skipped = std::getenv("DOVRA_TEST_DRIVES_SKIPPED");
        // The reason the script gave for skipping the drives comes first; without one, the script
        // is taken not to have run.
        return std::string("no ") + name + " drive: " +
               (skipped ? skipped : "the test runs without tests/wine/with_test_drives.sh");
    }
    // The backslash makes the path start at the drive's root. A drive letter and colon alone would
    // mean the current directory on that drive.
    profile = fs::path(std::string(drive) + "\\") / "profile.pxf";
    return std::nullopt;
}

std::optional<std::string> fullDrive(const fs::path&, fs::path& profile)
{
    if (auto reason = testDrive("DOVRA_TEST_SMALL_DRIVE", "small", profile)) return reason;
    // The profile has to be written first, while there is still room for it.
    putFile(profile, oldProfile);
    // Filled to the last byte, so that the new copy finds no room.
    const HANDLE filler = CreateFileW((profile.parent_path() / "filler").wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string block(4096, 'f');
    DWORD written = 0;
    while (WriteFile(filler, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written > 0) {}
    // Fills what is too small for a whole block with ever smaller writes down to one byte. If 3000
    // bytes are left and longer writes are refused whole, 2048, 512, 256, 128, 32, 16 and 8 fit. A
    // short write ends the inner loop, so a full drive cannot keep it turning.
    for (DWORD size = 2048; size > 0; size /= 2)
        while (WriteFile(filler, block.data(), size, &written, nullptr) && written == size) {}
    CloseHandle(filler);
    return std::nullopt;
}

std::optional<std::string> readOnlyDrive(const fs::path&, fs::path& profile)
{
    // Nothing can be written to this drive, so the profile must already be on it, holding the
    // bytes of oldProfile that the test compares.
    return testDrive("DOVRA_TEST_READONLY_DRIVE", "read-only", profile);
}

std::optional<std::string> readOnlyProfile(const fs::path& folder, fs::path& profile)
{
    profile = folder / "read-only.pxf";
    putFile(profile, oldProfile);
    // Set after the contents are written, since the attribute would refuse that write too.
    SetFileAttributesW(profile.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    return std::nullopt;
}

// Another program holds it open without sharing, until the save is over.
std::optional<std::string> heldProfile(const fs::path& folder, fs::path& profile)
{
    profile = folder / "held.pxf";
    putFile(profile, oldProfile);
    // The handle must outlive this function, so it goes into the list that releaseHolds closes.
    // Read access is enough: it is share mode 0 that refuses the others.
    holds.push_back(CreateFileW(profile.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return std::nullopt;
}

std::optional<std::string> folderInPlace(const fs::path& folder, fs::path& profile)
{
    profile = folder / "folder.pxf";
    // Makes the profile's name a folder and puts one folder in it, so that the place is not empty
    // and a loss would show.
    fs::create_directories(profile / "inside");
    return std::nullopt;
}

// The two drive cases skip themselves, with a reason, where their drives are not mapped; the other
// three need only the test folder.
INSTANTIATE_TEST_SUITE_P(Cases, SaveRefused, testing::Values(
    Refusal{"a read-only profile", readOnlyProfile, ERROR_ACCESS_DENIED},
    Refusal{"a profile held open with no sharing", heldProfile, ERROR_SHARING_VIOLATION},
    Refusal{"a folder in the profile's place", folderInPlace, ERROR_ACCESS_DENIED},
    Refusal{"a full drive", fullDrive, ERROR_DISK_FULL},
    Refusal{"a read-only drive", readOnlyDrive, ERROR_ACCESS_DENIED}));

// The text boxes take any length, but a profile that could not be opened again is not written.
TEST_F(ProfileStoreWin32Test, AProfileTooLargeToOpenIsNotSaved)
{
    const fs::path profile = folder / "large.pxf";
    putFile(profile, oldProfile);
    ProfileForm rig(store);
    // This text alone is 1,048,576 bytes, so its line end and the six other lines take the profile
    // past a megabyte.
    rig.fields.setText(TextField::FNAME, std::string(1024 * 1024, 'x'));
    rig.dialog.confirms(profile.string());

    Saveas_Click(rig.form);

    ASSERT_EQ(rig.msgBox.shown.size(), 1u);
    EXPECT_EQ(rig.msgBox.shown[0],
              "The profile has not been saved:\r\n" + profile.string() + "\r\nError 32000: The file is too large to be a profile");
    EXPECT_EQ(fileBytes(profile), oldProfile);
    EXPECT_EQ(filesIn(folder), 1u);
}

// Every byte an 8-bit code page defines, as an earlier version wrote it: loaded and saved again, the
// file is what it was. Bytes the code page leaves undefined stand for no character and are left out.
TEST_F(ProfileStoreWin32Test, EveryCharacterOfAnOldProfileComesBackAsItWas)
{
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    // The loop below tests each byte as a character by itself. In a code page with two-byte
    // characters a lead byte means nothing alone, so the case does not apply.
    if (info.MaxCharSize != 1) GTEST_SKIP() << "code page " << GetACP() << " has characters of two bytes";
    std::string defined;
    for (int b = 1; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        // CR and LF are left out because they would end the line early and shift every line after
        // them. Byte 0 is left out by the loop's start.
        if (byte != '\r' && byte != '\n' && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) == 1)
            defined += byte;
    }
    const std::string old = defined + "\r\n" + defined + "\r\n" + defined + "\r\n4\r\n57600\r\n1\r\n1\r\n";
    const fs::path file = path("every byte.pxf");
    putFile(file, old);
    ProfileForm rig(store);
    rig.dialog.confirms(file.string());

    Open_Click(rig.form);
    bool whichcall = true;
    saveit(rig.form, whichcall);

    // The list covers the open and the save together, so the open must have shown nothing.
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"The file has been saved!"});
    EXPECT_EQ(hex(fileBytes(file)), hex(old)) << "code page " << GetACP();
}

// The system refusing an open: one message, and the window as it was.
struct OpenRefusal {
    const char* what;
    // Unlike the prepare of Refusal it returns the profile's path and has no way to skip.
    std::function<fs::path(const fs::path& folder)> prepare;
    long number;
};

class OpenRefused : public ProfileStoreWin32Test, public testing::WithParamInterface<OpenRefusal> {};

TEST_P(OpenRefused, SaysSoNamingTheProfileAndChangesNothing)
{
    const auto& c = GetParam();
    const fs::path profile = c.prepare(folder);
    ProfileForm rig(store);
    // One field is filled and BDIR stays empty, so the checks notice both a field that was cleared
    // and one that was loaded.
    rig.fields.setText(TextField::DBNAME, "MemoDB");
    rig.dialog.confirms(profile.string());

    Open_Click(rig.form);
    // Released before the first ASSERT, which leaves the function when it fails: a handle left in
    // the list would keep the file open into the cleanup and the cases after it.
    releaseHolds();

    ASSERT_EQ(rig.msgBox.shown.size(), 1u) << c.what;
    const std::string start = "The profile could not be opened:\r\n" + profile.string() + "\r\nError " +
                              std::to_string(c.number) + ": ";
    EXPECT_EQ(rig.msgBox.shown[0].substr(0, start.size()), start) << c.what << ": " << rig.msgBox.shown[0];
    // Checks the whole message, including the system's description that the comparison of the
    // start leaves out.
    EXPECT_TRUE(isUtf8(rig.msgBox.shown[0])) << c.what << ": " << hex(rig.msgBox.shown[0]);
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "") << c.what;
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenRefused, testing::Values(
    OpenRefusal{"a profile held open with no sharing",
                [](const fs::path& folder) {
                    fs::path profile;
                    // The reason heldProfile may return is dropped, as it has none to give; only
                    // the path it fills in is used.
                    heldProfile(folder, profile);
                    return profile;
                },
                ERROR_SHARING_VIOLATION},
    OpenRefusal{"a folder in the profile's place",
                [](const fs::path& folder) {
                    fs::path profile;
                    folderInPlace(folder, profile);
                    return profile;
                },
                ERROR_ACCESS_DENIED},
    OpenRefusal{"a profile that is not there", [](const fs::path& folder) { return folder / "missing.pxf"; },
                ERROR_FILE_NOT_FOUND},
    OpenRefusal{"a folder that is not there", [](const fs::path& folder) { return folder / "missing" / "p.pxf"; },
                ERROR_PATH_NOT_FOUND}));

// The peak of a process does not fall again, so the difference of two readings is how far the
// maximum rose between them, not all the memory used in that time.
std::size_t peakMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// 3 GB on paper and nothing on the disk: the open is refused after a megabyte.
// The store and the replace are also reached by names that no rule looked at: what they open is
// closed unread and unwritten when it is no file on disk. NUL would read as a profile that ends
// early, and take a save as written.
class ADevice : public ProfileStoreWin32Test, public testing::WithParamInterface<const char*> {};

TEST_P(ADevice, IsNeitherReadNorWritten)
{
    const std::string name = GetParam();
    const auto expectRefused = [&name](const char* step, const std::function<void()>& command) {
        try {
            command();
            ADD_FAILURE() << step << " of " << name << " raised nothing";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), 32002) << step << " of " << name << ": " << failure.description();
        }
    };
    expectRefused("read", [&] { store.read(name); });
    expectRefused("write", [&] { store.write(name, "C:\\new\r\n\r\n\r\n1\r\n9600\r\n0\r\n0\r\n"); });
    expectRefused("replace", [&] { replaceFile(name, "a log"); });
}

INSTANTIATE_TEST_SUITE_P(Devices, ADevice, testing::Values("NUL", "\\\\.\\NUL", "nul.pxf"));

// 3 GB on paper and nothing on the disk: the open is refused after a megabyte.
TEST_F(ProfileStoreWin32Test, OpenOfAHugeFileIsRefusedWithoutTakingItsSize)
{
    const fs::path file = path("huge.pxf");
    {
        FileHandle handle(CreateFileW(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        // 3,221,225,472 bytes, more than a signed 32-bit size can hold. The LL is needed because
        // the shift would overflow an int.
        size.QuadPart = 3LL << 30;
        ASSERT_TRUE(SetFilePointerEx(handle.get(), size, nullptr, FILE_BEGIN));
        // Moving the file pointer past the end does not change the file; this call sets its size
        // there.
        ASSERT_TRUE(SetEndOfFile(handle.get()));
    }
    ProfileForm rig(store);
    rig.fields.setText(TextField::BDIR, "C:\\kept");
    rig.dialog.confirms(file.string());
    // Read once the form is set up, so that only the open counts towards the limit of 16,777,216
    // bytes.
    const std::size_t before = peakMemory();

    Open_Click(rig.form);

    EXPECT_LT(peakMemory() - before, 16u << 20) << "bytes of peak working set taken by the open";
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"The profile could not be opened:\r\n" + file.string() +
                                                         "\r\nError 32000: The file is too large to be a profile"});
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\kept");
    EXPECT_EQ(getcom(rig.fields), 1);
}

// Texts in the ANSI code page of the locale the test runs under (LANG, set by the test's entry).
struct Locale {
    UINT ansi;
    const char* texts[3];  // UTF-8
    std::string bytes;     // the profile those texts give, in that code page
    const char* refused;   // a text that code page cannot hold
};

// Each entry pairs UTF-8 texts with the bytes they become: under 1252, é is C3 A9 in the texts and
// E9 in the profile, and the euro sign E2 82 AC becomes 80. Some literals are split because a hex
// escape takes every hex digit after it: "\x9f" followed directly by "e" would be read as one
// number. The texts stand in the order of the profile's first three lines.
const Locale locales[] = {
    {1252, {"C:\\M\xc3\xbcller\\Sicherung", "Jos\xc3\xa9.pdb Stra\xc3\x9f" "e.prc", "Caf\xc3\xa9 \xe2\x82\xac"},
     "C:\\M\xfcller\\Sicherung\r\nJos\xe9.pdb Stra\xdf" "e.prc\r\nCaf\xe9 \x80\r\n1\r\n9600\r\n0\r\n0\r\n",
     "C:\\\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf"},
    {1251, {"C:\\\xd0\x94\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5", "\xd0\x9f\xd0\xb0\xd0\xbc\xd1\x8f\xd1\x82\xd1\x8c.pdb",
            "\xd0\x81\xd0\xb6"},
     "C:\\\xc4\xe0\xed\xed\xfb\xe5\r\n\xcf\xe0\xec\xff\xf2\xfc.pdb\r\n\xa8\xe6\r\n1\r\n9600\r\n0\r\n0\r\n",
     "M\xc3\xbcller"},
    // Trail bytes 0x5C, 0x7C and 0x5E: the second bytes of 表, ポ and タ.
    {932, {"C:\\\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf\\\xe8\xa1\xa8", "\xe3\x83\x9d\xe3\x82\xb1\xe3\x83\x83\xe3\x83\x88.pdb",
           "\xe8\xa1\xa8|\xe3\x82\xbf^"},
     "C:\\\x83\x66\x81\x5b\x83\x5e\\\x95\x5c\r\n\x83\x7c\x83\x50\x83\x62\x83\x67.pdb\r\n\x95\x5c|\x83\x5e^\r\n1\r\n9600\r\n0\r\n0\r\n",
     "Caf\xc3\xa9"},
};

const Locale* currentLocale()
{
    // Picks the entry by the code page in force while the test runs; for one without an entry the
    // result is null and the callers skip.
    for (const auto& locale : locales)
        if (locale.ansi == GetACP()) return &locale;
    return nullptr;
}

TEST_F(ProfileStoreWin32Test, NonAsciiTextsRoundTripAsAnsiBytes)
{
    const Locale* locale = currentLocale();
    if (!locale) GTEST_SKIP() << "no texts for ANSI code page " << GetACP();
    const fs::path file = path("texts.pxf");
    ProfileForm rig(store);
    // The values 0, 1 and 2 of TextField are taken as the profile's first three lines, so the
    // enum's order and the order of the texts must agree.
    for (int i = 0; i < 3; ++i) rig.fields.setText(static_cast<TextField>(i), locale->texts[i]);
    rig.dialog.confirms(file.string());

    Saveas_Click(rig.form);
    ASSERT_EQ(rig.msgBox.shown, std::vector<std::string>{"The file has been saved!"});
    EXPECT_EQ(hex(fileBytes(file)), hex(locale->bytes)) << "code page " << locale->ansi;

    // The same bytes, as an earlier version wrote them, load to the same texts.
    putFile(file, locale->bytes);
    // A new form starts without these texts, so what it shows afterwards can only have come from
    // the file.
    ProfileForm fresh(store);
    fresh.dialog.confirms(file.string());
    Open_Click(fresh.form);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh.fields.text(static_cast<TextField>(i)), locale->texts[i]) << "code page " << locale->ansi;
}

TEST_F(ProfileStoreWin32Test, ATextTheAnsiCodePageCannotHoldIsRefusedNamingItsField)
{
    const Locale* locale = currentLocale();
    if (!locale) GTEST_SKIP() << "no texts for ANSI code page " << GetACP();
    const fs::path file = path("refused.pxf");
    putFile(file, oldProfile);
    struct Field {
        TextField field;
        const char* caption;
    };
    for (const auto& [field, caption] : {Field{TextField::BDIR, "Backup/Restore/Update/Sync Directory"},
                                         Field{TextField::FNAME, "File Name(s)"}, Field{TextField::DBNAME, "DB Name(s)"}}) {
        // The second text is U+1F600, which takes two UTF-16 units and is in none of the code
        // pages listed above. Three fields with two texts each give six refusals.
        for (const char* text : {locale->refused, "\xf0\x9f\x98\x80"}) {
            // Built anew for each text, so the list holds one message and a text set in an earlier
            // round cannot be the one refused.
            ProfileForm rig(store);
            rig.fields.setText(field, text);
            rig.dialog.confirms(file.string());
            Saveas_Click(rig.form);
            EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"The profile has not been saved:\r\n" + file.string() +
                                                                 "\r\nThe \"" + caption +
                                                                 "\" field holds a character that this system's code page cannot store."})
                << hex(text);
        }
    }
    // Checked once after all six refusals: none of them may have touched the profile or left a
    // copy.
    EXPECT_EQ(fileBytes(file), oldProfile);
    EXPECT_EQ(filesIn(folder), 1u);
}

// The fixture an earlier version wrote in code page 1252.
TEST_F(ProfileStoreWin32Test, AnOldAnsiFixtureLoadsToItsTexts)
{
    if (GetACP() != 1252) GTEST_SKIP() << "the fixture is in code page 1252, this locale's is " << GetACP();
    ProfileForm rig(store);
    rig.dialog.confirms(windows_path(DOVRA_PROFILE_FIXTURES "/ansi_text.pxf"));
    Open_Click(rig.form);
    EXPECT_TRUE(rig.msgBox.shown.empty());
    // The text comes back as UTF-8: the é that is the single byte E9 in code page 1252 is C3 A9
    // here.
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "Z:\\caf\xc3\xa9");
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "d\xc3\xa9j\xc3\xa0 vu.txt");
}

}  // namespace
