// Transfers: the command file of each operation, the order of the checks, the shell steps and the
// escaping that keeps field texts inside the pilot-xfer command.
#include <gtest/gtest.h>

#include <functional>

#include "form_rig.h"
#include "messages.h"
#include "transfers.h"

namespace {

using Handler = void (*)(Form&, int16_t);
using Setup = std::function<void(FormRig&)>;
using Events = std::vector<ShellEvent>;

const std::string path = FakeShell::commandFilePath;

std::string commandFile(const std::string& speed, const std::string& command)
{
    return "set PILOTRATE=" + speed + "\r\n" + command + "\r\n";
}

Setup typed(TextField field, const std::string& value)
{
    return [=](FormRig& rig) { rig.fields.setText(field, value); };
}

Setup ticked(CheckBox box, int16_t value)
{
    return [=](FormRig& rig) { rig.fields.setState(box, value); };
}

Setup chosen(OptionGroup group, int index)
{
    return [=](FormRig& rig) { rig.fields.setSelected(group, index, true); };
}

Setup noSpeedChosen()
{
    return [](FormRig& rig) { rig.fields.selectNone(OptionGroup::SPEED); };
}

Setup portFails(long number)
{
    return [=](FormRig& rig) { rig.port.failsToOpen(number); };
}

struct CommandCase {
    const char* name;
    Handler handler;
    std::vector<Setup> setup;
    std::string file;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandFile : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandFile, IsWrittenStartedActivatedAndReleased)
{
    const auto& c = GetParam();
    FormRig rig;
    for (const auto& step : c.setup) step(rig);
    c.handler(rig.form, 0);
    EXPECT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    EXPECT_EQ(rig.shell.events, (Events{ShellEvent::write(c.file), ShellEvent::start(path),
                                        ShellEvent::activate(42), ShellEvent::release(path, 42)}));
}

const Setup directory = typed(TextField::BDIR, "bk");

INSTANTIATE_TEST_SUITE_P(Operations, CommandFile, testing::Values(
    CommandCase{"BackupLosesFinalBackslash", Backup_Click, {typed(TextField::BDIR, "C:\\pilot\\")},
                commandFile("9600", "pilot-xfer -p COM1 -b C:\\pilot")},
    CommandCase{"RestoreOnCom2At57600", Restore_Click,
                {chosen(OptionGroup::COMR, 1), chosen(OptionGroup::SPEED, 5), typed(TextField::BDIR, "  D:\\restore ")},
                commandFile("57600", "pilot-xfer -p COM2 -r D:\\restore")},
    CommandCase{"UpdateOnCom3At2400", Update_Click,
                {chosen(OptionGroup::COMR, 2), chosen(OptionGroup::SPEED, 0), directory},
                commandFile("2400", "pilot-xfer -p COM3 -u bk")},
    CommandCase{"SyncOnCom4At4800", Sync_Click,
                {chosen(OptionGroup::COMR, 3), chosen(OptionGroup::SPEED, 1), directory},
                commandFile("4800", "pilot-xfer -p COM4 -s bk")},
    CommandCase{"FetchAt19200", Fetch_Click, {chosen(OptionGroup::SPEED, 3), typed(TextField::DBNAME, " MemoDB ")},
                commandFile("19200", "pilot-xfer -p COM1 -f MemoDB")},
    CommandCase{"MergeAt38400", Merge_Click, {chosen(OptionGroup::SPEED, 4), typed(TextField::FNAME, "rec.pdb")},
                commandFile("38400", "pilot-xfer -p COM1 -m rec.pdb")},
    CommandCase{"InstallSeveralFilesAsTyped", Install_Click, {typed(TextField::FNAME, " a.prc  C:\\b c.pdb\\ ")},
                commandFile("9600", "pilot-xfer -p COM1 -i a.prc  C:\\b c.pdb")},
    CommandCase{"Delete", Delete_Click, {typed(TextField::DBNAME, "AddressDB ToDoDB")},
                commandFile("9600", "pilot-xfer -p COM1 -d AddressDB ToDoDB")},
    CommandCase{"ListRamAndRom", List_Click, {chosen(OptionGroup::COMR, 1), ticked(CheckBox::ROM, 1)},
                commandFile("9600", "pilot-xfer -p COM2 -L ")},
    CommandCase{"ListRamOnly", List_Click, {ticked(CheckBox::ROM, 0)}, commandFile("9600", "pilot-xfer -p COM1 -l ")},
    CommandCase{"ListRomGreyedCountsAsClear", List_Click, {ticked(CheckBox::ROM, 2)},
                commandFile("9600", "pilot-xfer -p COM1 -l ")},
    CommandCase{"Purge", Purge_Click, {}, commandFile("9600", "pilot-xfer -p COM1 -P ")},
    CommandCase{"NoSpeedChosen", Fetch_Click, {noSpeedChosen(), typed(TextField::DBNAME, "MemoDB")},
                commandFile("9600", "pilot-xfer -p COM1 -f MemoDB")},
    CommandCase{"BlanksOnlyFieldEndsAtFlag", Backup_Click, {typed(TextField::BDIR, "   ")},
                commandFile("9600", "pilot-xfer -p COM1 -b ")},
    CommandCase{"BackupExcluding", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, " C:\\excl.txt\\ "), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e C:\\excl.txt -b bk")},
    CommandCase{"UpdateExcluding", Update_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "excl.txt"), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e excl.txt -u bk")},
    CommandCase{"SyncExcludingBlanksOnlyName", Sync_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "   "), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e  -s bk")},
    CommandCase{"BackupExcludeGreyedWritesNoArgument", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 2), typed(TextField::FNAME, "excl.txt"), directory},
                commandFile("9600", "pilot-xfer -p COM1 -b bk")},
    CommandCase{"RestoreIgnoresExclude", Restore_Click, {ticked(CheckBox::EXCLUDE, 1), directory},
                commandFile("9600", "pilot-xfer -p COM1 -r bk")},
    CommandCase{"ListIgnoresExclude", List_Click, {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "excl.txt")},
                commandFile("9600", "pilot-xfer -p COM1 -l ")},
    CommandCase{"OperatorInFieldIsEscaped", Install_Click, {typed(TextField::FNAME, "a.prc & del *.*")},
                commandFile("9600", "pilot-xfer -p COM1 -i a.prc ^& del *.*")},
    CommandCase{"QuoteOpenedInExcludeNameSpansField", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "\"C:\\my files\\excl"),
                 typed(TextField::BDIR, "a&b\" c&d")},
                commandFile("9600", "pilot-xfer -p COM1 -e \"C:\\my files\\excl -b a&b\" c^&d")}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    Handler handler;
    std::vector<Setup> setup;
    std::string message;
    bool probesPort;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ShowsOneMessageWritesNothingAndStopsBeforeLaterChecks)
{
    const auto& c = GetParam();
    FormRig rig;
    for (const auto& step : c.setup) step(rig);
    const auto before = [&](TextField f) { return rig.fields.text(f); };
    const std::vector<std::string> typedTexts{before(TextField::BDIR), before(TextField::FNAME), before(TextField::DBNAME)};

    c.handler(rig.form, 0);

    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(rig.shell.events.empty());
    EXPECT_EQ(!rig.port.calls.empty(), c.probesPort);
    EXPECT_EQ((std::vector<std::string>{rig.fields.text(TextField::BDIR), rig.fields.text(TextField::FNAME),
                                        rig.fields.text(TextField::DBNAME)}),
              typedTexts)
        << "a refusal changed a field";
}

const std::string missingPort = std::string("COM1") + text::portDoesNotExist;
const Setup untrimmedDirectory = typed(TextField::BDIR, " dir\\ ");

INSTANTIATE_TEST_SUITE_P(Checks, Refusal, testing::Values(
    RefusalCase{"BackupNoDirectory", Backup_Click, {}, text::needBackupDirectory, true},
    RefusalCase{"RestoreNoDirectory", Restore_Click, {}, text::needRestoreDirectory, true},
    RefusalCase{"UpdateNoDirectory", Update_Click, {}, text::needUpdateDirectory, true},
    RefusalCase{"SyncNoDirectory", Sync_Click, {}, text::needSyncDirectory, true},
    RefusalCase{"FetchNoDatabase", Fetch_Click, {typed(TextField::FNAME, "x")}, text::needFetchDatabase, true},
    RefusalCase{"MergeNoFile", Merge_Click, {typed(TextField::DBNAME, "x")}, text::needMergeFiles, true},
    RefusalCase{"InstallNoFile", Install_Click, {typed(TextField::BDIR, "x")}, text::needInstallFiles, true},
    RefusalCase{"DeleteNoDatabase", Delete_Click, {typed(TextField::FNAME, "x")}, text::needDeleteDatabase, true},
    RefusalCase{"BackupExcludeNameMissingProbesNoPort", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 1), untrimmedDirectory}, text::excludeFileMissing, false},
    RefusalCase{"UpdateExcludeNameMissingProbesNoPort", Update_Click,
                {ticked(CheckBox::EXCLUDE, 1), untrimmedDirectory}, text::excludeFileMissing, false},
    RefusalCase{"SyncExcludeNameMissingProbesNoPort", Sync_Click,
                {ticked(CheckBox::EXCLUDE, 1), untrimmedDirectory}, text::excludeFileMissing, false},
    RefusalCase{"BackupPortRefusedLeavesDirectoryUntrimmed", Backup_Click,
                {portFails(comPortDoesNotExist), untrimmedDirectory}, missingPort, true},
    RefusalCase{"InstallPortRefusedLeavesFilesUntrimmed", Install_Click,
                {portFails(comPortDoesNotExist), typed(TextField::FNAME, " a.prc ")}, missingPort, true},
    RefusalCase{"PurgePortRefused", Purge_Click, {portFails(comPortDoesNotExist)}, missingPort, true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The port check refuses a group with no port chosen without a word, so the transfer does not start.
TEST(Transfer, NoPortChosenStopsWithoutMessageOrFile)
{
    FormRig rig;
    rig.fields.selectNone(OptionGroup::COMR);
    rig.fields.setText(TextField::BDIR, " dir\\ ");
    Restore_Click(rig.form, 0);
    EXPECT_TRUE(rig.msgBox.shown.empty());
    EXPECT_TRUE(rig.port.calls.empty());
    EXPECT_TRUE(rig.shell.events.empty());
    EXPECT_EQ(rig.fields.text(TextField::BDIR), " dir\\ ");
}

TEST(Transfer, TaskZeroShowsItsMessageActivatesNothingAndReleasesTheFile)
{
    FormRig rig;
    rig.shell.startReturns(0);
    Purge_Click(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{text::cannotCreateShell});
    EXPECT_EQ(rig.shell.events, (Events{ShellEvent::write(commandFile("9600", "pilot-xfer -p COM1 -P ")),
                                        ShellEvent::start(path), ShellEvent::release(path, 0)}));
}

struct ShellFailureCase {
    const char* name;
    ShellEvent::Kind failingStep;
    Events events;  // after the write, which every case begins with
};

void PrintTo(const ShellFailureCase& c, std::ostream* out) { *out << c.name; }

class ShellFailure : public testing::TestWithParam<ShellFailureCase> {};

TEST_P(ShellFailure, GoesToTheCallerWithTheFileReleasedOnceWritten)
{
    const auto& c = GetParam();
    FormRig rig;
    rig.shell.fails(c.failingStep, Failure(5, "Access is denied."));
    try {
        Purge_Click(rig.form, 0);
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 5);
    }
    Events expected{ShellEvent::write(commandFile("9600", "pilot-xfer -p COM1 -P "))};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(rig.shell.events, expected);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, ShellFailure, testing::Values(
    ShellFailureCase{"Write", ShellEvent::Kind::Write, {}},
    ShellFailureCase{"Start", ShellEvent::Kind::Start, {ShellEvent::start(path), ShellEvent::release(path, 0)}},
    ShellFailureCase{"Activate", ShellEvent::Kind::Activate,
                     {ShellEvent::start(path), ShellEvent::activate(42), ShellEvent::release(path, 42)}}),
    [](const testing::TestParamInfo<ShellFailureCase>& info) { return std::string(info.param.name); });

struct EscapeCase {
    std::string line;
    std::string escaped;
};

class Escape : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, KeepsTheTextOneCommand)
{
    EXPECT_EQ(escapeForCmd(GetParam().line), GetParam().escaped) << "line [" << GetParam().line << "]";
}

INSTANTIATE_TEST_SUITE_P(Texts, Escape, testing::Values(
    EscapeCase{"pilot-xfer -p COM1 -i a.prc b.prc", "pilot-xfer -p COM1 -i a.prc b.prc"},
    EscapeCase{"a&b|c<d>e^f", "a^&b^|c^<d^>e^^f"},
    EscapeCase{"x 2>&1", "x 2^>^&1"},
    EscapeCase{"trailing^", "trailing^^"},
    EscapeCase{"\"C:\\a&b\\c|d.prc\"", "\"C:\\a&b\\c|d.prc\""},
    EscapeCase{"\"a&b\" c&d \"e>f\"", "\"a&b\" c^&d \"e>f\""},
    EscapeCase{"-e \"excl name -b dir&x\" y&z", "-e \"excl name -b dir&x\" y^&z"},
    EscapeCase{"\"never closed & so on", "\"never closed & so on"},
    EscapeCase{"^\"&", "^^\"&"},
    // Variables stay references; no other percent sign can start an expansion.
    EscapeCase{"%USERPROFILE%\\backup", "%USERPROFILE%\\backup"},
    EscapeCase{"%my dir%&x", "%my dir%^&x"},
    EscapeCase{"\"%APPDATA%\\a&b\"", "\"%APPDATA%\\a&b\""},
    EscapeCase{"100%%", "100%%"},
    EscapeCase{"50% off", "50%% off"},
    EscapeCase{"%1 %* %~dp0", "%%1 %%* %%~dp0"},
    EscapeCase{"%PATH:~0,3%", "%%PATH:~0,3%%"},
    EscapeCase{"%COMSPEC:m=\"% & calc", "%%COMSPEC:m=\"%% & calc"},
    EscapeCase{"%\"%&calc", "%%\"%%&calc"},
    EscapeCase{"%a&b%", "%%a^&b%%"},
    // Line breaks and what cmd reads as one become blanks.
    EscapeCase{"a\r\nb", "a  b"},
    EscapeCase{"a\n& del x", "a ^& del x"},
    EscapeCase{"a\rb\x1a" "c", "a b c"},
    EscapeCase{std::string("a\0b", 3), "a b"},
    EscapeCase{"\"a\nb\"", "\"a b\""}));

}  // namespace
