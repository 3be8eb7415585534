// Text in the system's code pages: what the transfers write for cmd (the OEM bytes of the command
// file) and what pilot-xfer receives (ANSI bytes), under the locale this run was started with.
// Registered once per locale; each run takes the rows of its own code pages.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code_page.h"
#include "dovra_driver.h"
#include "environment.h"
#include "in_folder.h"
#include "shell_test_support.h"
#include "shell_win32.h"
#include "stand_in_log.h"
#include "temp_folder.h"
#include "transfers.h"

namespace {

// The real shell, with each command file's bytes read back the moment it has been written.
class ReadBackShell : public ShellForwarder {
public:
    ReadBackShell() : ShellForwarder(shell_) {}

    std::string writeCommandFile(const std::string& content) override
    {
        const std::string path = ShellForwarder::writeCommandFile(content);
        written.push_back(fileBytes(path));
        return path;
    }

    std::vector<std::string> written;
    std::vector<EndedTransfer> reported;

private:
    // Made after the forwarder, which only keeps a reference to it until the first call.
    ShellWin32 shell_{[this](const EndedTransfer& ended) { reported.push_back(ended); }, widen(windows_path(DOVRA_EXE))};
};

using Handler = void (*)(Form&, int16_t);

struct CodePageCase {
    const char* what;
    UINT ansi;
    UINT oem;
    Handler handler;
    TextField field;
    std::string typed;           // UTF-8, as the window gives it
    std::string folder;          // the working folder's name, UTF-8
    std::string oemLine2;        // line 2 of the command file, in the OEM code page
    std::vector<std::string> argv;  // what pilot-xfer received, in the ANSI code page
    std::string ansiFolder;      // the working folder's name as pilot-xfer sees it
};

void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.what; }

bool isThisSystems(UINT ansi, UINT oem)
{
    return GetACP() == ansi && GetOEMCP() == oem;
}

// Each case in a folder of its own whose name is in the case's script, with the stand-in first on
// the search path.
class CodePages : public testing::TestWithParam<CodePageCase> {
protected:
    void SetUp() override
    {
        FreeConsole();
        if (!isThisSystems(GetParam().ansi, GetParam().oem)) GTEST_SKIP() << "for code pages " << GetParam().ansi << "/" << GetParam().oem;
        const std::filesystem::path folder = root_.path() / widen(GetParam().folder);
        ASSERT_TRUE(CreateDirectoryW(folder.wstring().c_str(), nullptr)) << "error " << GetLastError();
        inFolder_.emplace(folder);
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", log_.c_str());
        savedPath_ = ansiVariable("PATH");
        SetEnvironmentVariableA("PATH", (standInFolder() + ";" + savedPath_).c_str());
    }

    void TearDown() override
    {
        if (!inFolder_) return;
        SetEnvironmentVariableA("PATH", savedPath_.c_str());
        SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", nullptr);
    }

    std::vector<StandInRecord> records() const { return readStandInLog(log_); }

private:
    // Before the shell, so that the shell has ended its work in the folder when the folder goes.
    TempFolder root_{"code-pages"};
    std::string log_ = root_.file("stand-in.log");
    std::optional<InFolder> inFolder_;
    std::string savedPath_;

protected:
    ReadBackShell shell;
    ShellForm rig{shell};
};

TEST_P(CodePages, TheCommandFileHoldsOemBytesAndPilotXferReceivesTheTextInAnsi)
{
    const CodePageCase& c = GetParam();
    rig.fields.setText(c.field, c.typed);
    c.handler(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{});
    ASSERT_EQ(shell.written.size(), 1u);
    EXPECT_EQ(shell.written[0], "set PILOTRATE=9600\r\n" + c.oemLine2 + "\r\n");
    ASSERT_TRUE(pumpUntil([&] { return !records().empty(); })) << "pilot-xfer never ran";
    const StandInRecord record = records()[0];
    EXPECT_EQ(record.argv, c.argv);
    const std::string& cwd = record.currentDirectory;
    EXPECT_EQ(cwd.substr(cwd.size() - std::min(cwd.size(), c.ansiFolder.size())), c.ansiFolder) << cwd;
    EXPECT_TRUE(pumpUntil([&] { return GetFileAttributesW(L"p$xfer~.bat") == INVALID_FILE_ATTRIBUTES; }));
    ASSERT_TRUE(pumpUntil([&] { return shell.reported.size() == 1; })) << shell.reported.size() << " reports";
    EXPECT_EQ(shell.reported[0].status, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CodePages,
    testing::Values(
        CodePageCase{"German backup", 1252, 850, Backup_Click, TextField::BDIR, "C:\\Müller\\Sicherung\\", "Prüfung",
                     "pilot-xfer -p COM1 -b C:\\M\x81ller\\Sicherung", {"-p", "COM1", "-b", "C:\\M\xFCller\\Sicherung"},
                     "Pr\xFC" "fung"},
        CodePageCase{"German install", 1252, 850, Install_Click, TextField::FNAME, "C:\\Übungen\\Spiel.prc Straße.pdb",
                     "Prüfung", "pilot-xfer -p COM1 -i C:\\\x9A" "bungen\\Spiel.prc Stra\xE1" "e.pdb",
                     {"-p", "COM1", "-i", "C:\\\xDC" "bungen\\Spiel.prc", "Stra\xDF" "e.pdb"}, "Pr\xFC" "fung"},
        CodePageCase{"US English folder with blanks", 1252, 437, Backup_Click, TextField::BDIR,
                     "C:\\Users\\José\\Pilot Backup", "Résumé", "pilot-xfer -p COM1 -b \"C:\\Users\\Jos\x82\\Pilot Backup\"",
                     {"-p", "COM1", "-b", "C:\\Users\\Jos\xE9\\Pilot Backup"}, "R\xE9sum\xE9"},
        CodePageCase{"Russian restore", 1251, 866, Restore_Click, TextField::BDIR, "C:\\Пётр\\Архив", "Данные",
                     "pilot-xfer -p COM1 -r C:\\\x8F\xF1\xE2\xE0\\\x80\xE0\xE5\xA8\xA2",
                     {"-p", "COM1", "-r", "C:\\\xCF\xB8\xF2\xF0\\\xC0\xF0\xF5\xE8\xE2"}, "\xC4\xE0\xED\xED\xFB\xE5"},
        // The last bytes of タ and 表 are a caret and a backslash, of ポ a bar: none of them is one here.
        CodePageCase{"Japanese backup", 932, 932, Backup_Click, TextField::BDIR, "C:\\データ\\表\\", "データ",
                     "pilot-xfer -p COM1 -b C:\\\x83" "f\x81[\x83^\\\x95\\",
                     {"-p", "COM1", "-b", "C:\\\x83" "f\x81[\x83^\\\x95\\"}, "\x83" "f\x81[\x83^"},
        CodePageCase{"Japanese delete", 932, 932, Delete_Click, TextField::DBNAME, "ポケット", "データ",
                     "pilot-xfer -p COM1 -d \x83|\x83P\x83" "b\x83g", {"-p", "COM1", "-d", "\x83|\x83P\x83" "b\x83g"},
                     "\x83" "f\x81[\x83^"},
        // In GBK the last byte of 乗 is a backslash, of 亅 a bar and of 乛 a caret; 乗 ends a quoted folder.
        CodePageCase{"Chinese backup", 936, 936, Backup_Click, TextField::BDIR, "C:\\数据 备份\\乗\\", "数据",
                     "pilot-xfer -p COM1 -b \"C:\\\xCA\xFD\xBE\xDD \xB1\xB8\xB7\xDD\\\x81\\\"",
                     {"-p", "COM1", "-b", "C:\\\xCA\xFD\xBE\xDD \xB1\xB8\xB7\xDD\\\x81\\"}, "\xCA\xFD\xBE\xDD"},
        CodePageCase{"Chinese delete", 936, 936, Delete_Click, TextField::DBNAME, "亅乛乗 数据", "数据",
                     "pilot-xfer -p COM1 -d \x81|\x81^\x81\\ \xCA\xFD\xBE\xDD",
                     {"-p", "COM1", "-d", "\x81|\x81^\x81\\", "\xCA\xFD\xBE\xDD"}, "\xCA\xFD\xBE\xDD"}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return "case" + std::to_string(info.index); });

struct RefusedCase {
    const char* what;
    UINT ansi;
    UINT oem;
    Handler handler;
    TextField field;
    std::string typed;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }

class RefusedText : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedText, ShowsOneMessageWritesNothingAndStartsNothing)
{
    const RefusedCase& c = GetParam();
    if (!isThisSystems(c.ansi, c.oem)) GTEST_SKIP() << "for code pages " << c.ansi << "/" << c.oem;
    ReadBackShell shell;
    ShellForm rig{shell};
    rig.fields.setText(c.field, c.typed);
    c.handler(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{c.message});
    EXPECT_EQ(shell.written, std::vector<std::string>{});
}

std::string cannotPass(const std::string& label)
{
    return "The text in \"" + label +
           "\" holds a character that this system's code page cannot pass to pilot-xfer. Please change it and try "
           "again.";
}

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, RefusedText,
    testing::Values(
        // € is in ANSI 1252, not in OEM 850 or 437.
        RefusedCase{"euro under German", 1252, 850, Backup_Click, TextField::BDIR, "C:\\Kosten €",
                    cannotPass("Backup/Restore/Update/Sync Directory")},
        RefusedCase{"euro under US English", 1252, 437, Install_Click, TextField::FNAME, "€.prc", cannotPass("File Name(s)")},
        RefusedCase{"Japanese under German", 1252, 850, Fetch_Click, TextField::DBNAME, "表", cannotPass("DB Name(s)")},
        RefusedCase{"German under Russian", 1251, 866, Backup_Click, TextField::BDIR, "C:\\Müller",
                    cannotPass("Backup/Restore/Update/Sync Directory")},
        RefusedCase{"German under Japanese", 932, 932, Delete_Click, TextField::DBNAME, "Müller", cannotPass("DB Name(s)")},
        // 4085 characters, but 8192 bytes and more as cmd reads them.
        RefusedCase{"two-byte characters count twice in the line", 932, 932, Install_Click, TextField::FNAME,
                    repeated("表", 4085),
                    "The pilot-xfer command would be longer than the 8191 characters that the command interpreter reads "
                    "of one line. Please shorten the text in the fields and try again."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return "case" + std::to_string(info.index); });

TEST(Locale, IsOneThatTheTablesCover)
{
    const std::vector<std::pair<UINT, UINT>> covered{{1252, 850}, {1252, 437}, {1251, 866}, {932, 932}, {936, 936}};
    EXPECT_THAT(covered, testing::Contains(std::make_pair(GetACP(), GetOEMCP())))
        << "ANSI " << GetACP() << ", OEM " << GetOEMCP();
}

// Through the real window: what is typed there reaches pilot-xfer. The window is a Unicode one only
// from the change that makes it so; an ANSI window hands the text on in the ANSI code page.
struct WindowCase {
    UINT ansi;
    UINT oem;
    std::wstring typed;
    std::vector<std::string> argv;
};

class TypedInTheWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(TypedInTheWindow, ReachesPilotXferInTheAnsiCodePage)
{
    const WindowCase& c = GetParam();
    if (!isThisSystems(c.ansi, c.oem)) GTEST_SKIP() << "for code pages " << c.ansi << "/" << c.oem;
    const TempFolder logs("code-pages-window");
    const std::string log = logs.file("stand-in.log");
    driver::Dovra dovra(driver::Options{{{"DOVRA_STAND_IN_LOG", log}}, standInFolder()});
    if (!IsWindowUnicode(dovra.window())) GTEST_SKIP() << "the window is not a Unicode one yet";
    SendMessageW(dovra.control(ids::BDIR), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed.c_str()));
    dovra.click(ids::COMR + 2);  // the test port
    dovra.click(ids::Backup);
    ASSERT_TRUE(driver::waitFor([&] { return !readStandInLog(log).empty(); }, 20000)) << "pilot-xfer never ran";
    EXPECT_EQ(readStandInLog(log)[0].argv, c.argv);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TypedInTheWindow,
    testing::Values(WindowCase{1252, 850, L"C:\\M\u00fcller\\Stra\u00dfe", {"-p", "COM3", "-b", "C:\\M\xFCller\\Stra\xDF" "e"}},
                    WindowCase{1252, 437, L"C:\\Users\\Jos\u00e9\\Pilot Backup",
                               {"-p", "COM3", "-b", "C:\\Users\\Jos\xE9\\Pilot Backup"}},
                    WindowCase{1251, 866, L"C:\\\u041f\u0451\u0442\u0440", {"-p", "COM3", "-b", "C:\\\xCF\xB8\xF2\xF0"}},
                    WindowCase{932, 932, L"C:\\\u30c7\u30fc\u30bf\\\u8868",
                               {"-p", "COM3", "-b", "C:\\\x83" "f\x81[\x83^\\\x95\\"}},
                    WindowCase{936, 936, L"C:\\\u6570\u636e \u5907\u4efd\\\u4e57",
                               {"-p", "COM3", "-b", "C:\\\xCA\xFD\xBE\xDD \xB1\xB8\xB7\xDD\\\x81\\"}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
