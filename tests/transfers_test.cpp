// Transfers: the command file of each operation, the order of the checks, the shell steps and the
// escaping that keeps field texts inside the pilot-xfer command.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "field_rules.h"
#include "form_rig.h"
#include "transfers.h"

namespace {

using Handler = void (*)(Form&, int16_t);
using Setup = std::function<void(FormRig&)>;
using Events = std::vector<ShellEvent>;

// Start and release events carry this path, while a write event carries the text of the file, so
// the tests check the name through the former and the content through the latter.
const std::string path = FakeShell::commandFilePath;

// Builds the expected two-line batch file, both lines ended by CR LF. Nothing is escaped here, so
// a caller passes the command as cmd is to read it, with carets and doubled percent signs in
// place. commandFile("9600", "pilot-xfer -p COM1 -P ") keeps the blank after -P, because the
// comparison is exact.
std::string commandFile(const std::string& speed, const std::string& command)
{
    return "set PILOTRATE=" + speed + "\r\n" + command + "\r\n";
}

// Gives back a step to run later on a rig, not a change made now. It captures by value, as the
// case tables hold it long after the arguments given here are gone.
Setup typed(TextField field, const std::string& value)
{
    return [=](FormRig& rig) { rig.fields.setText(field, value); };
}

// The cases use 0 for clear, 1 for ticked and 2 for greyed. Greyed counts as clear: ROM at 2 still
// lists with -l, and EXCLUDE at 2 writes no -e argument.
Setup ticked(CheckBox box, int16_t value)
{
    return [=](FormRig& rig) { rig.fields.setState(box, value); };
}

// The index counts from 0, so COMR 1 is COM2 and COMR 3 is COM4, while SPEED 0 is 2400 and SPEED 5
// is 57600.
Setup chosen(OptionGroup group, int index)
{
    return [=](FormRig& rig) { rig.fields.setSelected(group, index, true); };
}

// Other chosen, with the text typed in its box.
Setup otherPort(const std::string& typed)
{
    // Takes the port as a user may write it: "5", "com7" and " COM12 " all name a port. The
    // refusal cases see this option as "COMR 4", the one after the four fixed ports.
    return [=](FormRig& rig) {
        rig.fields.setOtherPort(typed);
        rig.fields.setSelected(OptionGroup::COMR, otherPortIndex, true);
    };
}

Setup noSpeedChosen()
{
    // Leaves the group with no button selected. The transfer then goes ahead at 9600, unlike a
    // COMR group with nothing selected, which stops it.
    return [](FormRig& rig) { rig.fields.selectNone(OptionGroup::SPEED); };
}

// The number decides which message follows: comPortDoesNotExist gives the text about an invalid
// port number, comPortInUse the one about a port currently in use.
Setup portFails(long number)
{
    return [=](FormRig& rig) { rig.port.failsToOpen(number); };
}

// Sets a variable of the fake shell, not of the test process, so the expected files don't depend
// on the machine that runs the tests. A second value for the same name replaces the first.
Setup environment(const std::string& name, const std::string& value)
{
    return [=](FormRig& rig) { rig.shell.environment[name] = value; };
}

// The folder that %CD% stands for: with "C:\Pilot & Co", the typed text %CD%\backup becomes
// C:\Pilot & Co\backup and is then quoted for its blanks.
Setup workingFolder(const std::string& folder)
{
    return [=](FormRig& rig) { rig.shell.folder = folder; };
}

// Marks one character as lost in the system's code page, so the refusal can be tested whatever
// code page the test machine has.
Setup cannotCarry(const std::string& character)
{
    return [=](FormRig& rig) { rig.shell.cannotCarry(character); };
}

// Install's list, long enough that line 2 ("pilot-xfer -p COM1 -i " and the list) has this many
// characters.
std::string installListFor(std::size_t lineLength, const std::string& character = "a")
{
    // This prefix is 22 characters long, so a line of 8191 leaves 8169 for the list. It assumes
    // COM1 and -i; with another port name or an exclude argument in front, the line would have a
    // different length.
    const std::size_t before = std::string("pilot-xfer -p COM1 -i ").size();
    std::string list;
    // Adds one whole character a turn, however many bytes it takes. With "é", two bytes in UTF-8,
    // 8169 turns give 16338 bytes but still a line of 8191 characters, which tells a limit in
    // characters from one in bytes. A length of 22 or less gives an empty list.
    for (std::size_t i = before; i < lineLength; ++i) list += character;
    return list;
}

// One click that must succeed: the state of the form before it and the complete command file it
// must leave.
struct CommandCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique within its
    // table and made of letters, digits and underscores.
    const char* name;
    Handler handler;
    // Run in the order listed on a fresh rig, so a later step on the same control overrides an
    // earlier one. An empty list leaves the form's defaults, which give COM1 at 9600 in these
    // cases.
    std::vector<Setup> setup;
    std::string file;
};

// GoogleTest finds this overload through the argument's type and prints the name on a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandFile : public testing::TestWithParam<CommandCase> {};

// Compares the whole event list, so a step that is missing, repeated or out of order fails as
// surely as a wrong file. The release must come last and name the task that the start gave.
TEST_P(CommandFile, IsWrittenStartedActivatedAndReleased)
{
    const auto& c = GetParam();
    FormRig rig;
    for (const auto& step : c.setup) step(rig);
    c.handler(rig.form, 0);
    // The text after << is evaluated only when the expectation fails. That is what allows front()
    // here: on success the list is empty and has no front.
    EXPECT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. 42 is the task that the fake's start gives until startReturns sets another.
    EXPECT_EQ(rig.shell.events, (Events{ShellEvent::write(c.file), ShellEvent::start(path),
                                        ShellEvent::activate(42), ShellEvent::release(path, 42)}));
}

// A folder with no blank, operator or final backslash, for cases about something else: it reaches
// the command line unchanged.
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
    CommandCase{"OtherCom5", Purge_Click, {otherPort("5")}, commandFile("9600", "pilot-xfer -p COM5 -P ")},
    CommandCase{"OtherCom9", List_Click, {otherPort("COM9")}, commandFile("9600", "pilot-xfer -p COM9 -l ")},
    CommandCase{"OtherCom10", List_Click, {otherPort("10")}, commandFile("9600", "pilot-xfer -p \\\\.\\COM10 -l ")},
    CommandCase{"OtherCom256", Backup_Click, {otherPort("256"), directory},
                commandFile("9600", "pilot-xfer -p \\\\.\\COM256 -b bk")},
    CommandCase{"OtherLowerCase", Purge_Click, {otherPort("com7")}, commandFile("9600", "pilot-xfer -p COM7 -P ")},
    CommandCase{"OtherWithBlanks", Purge_Click, {otherPort(" COM12 ")},
                commandFile("9600", "pilot-xfer -p \\\\.\\COM12 -P ")},
    CommandCase{"OtherNamingAButtonsPort", Purge_Click, {otherPort("4")}, commandFile("9600", "pilot-xfer -p COM4 -P ")},
    CommandCase{"NoSpeedChosen", Fetch_Click, {noSpeedChosen(), typed(TextField::DBNAME, "MemoDB")},
                commandFile("9600", "pilot-xfer -p COM1 -f MemoDB")},
    CommandCase{"BackupExcluding", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, " C:\\excl.txt\\ "), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e C:\\excl.txt -b bk")},
    CommandCase{"UpdateExcluding", Update_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "excl.txt"), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e excl.txt -u bk")},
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
                commandFile("9600", "pilot-xfer -p COM1 -e \"C:\\my files\\excl -b a&b\" c^&d")},
    // One folder, one argument, in double quotes as the C runtime reads them.
    CommandCase{"FolderWithBlanksIsQuoted", Backup_Click, {typed(TextField::BDIR, " C:\\My Backups\\ ")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\My Backups\"")},
    CommandCase{"BackslashBeforeTheClosingQuoteIsDoubled", Restore_Click,
                {typed(TextField::BDIR, "C:\\My Backups\\\\")},
                commandFile("9600", "pilot-xfer -p COM1 -r \"C:\\My Backups\\\\\"")},
    CommandCase{"FolderWithBlanksAndOperatorsIsQuotedNotEscaped", Update_Click,
                {typed(TextField::BDIR, "C:\\Tom & Jerry\\a|b <c> ^d")},
                commandFile("9600", "pilot-xfer -p COM1 -u \"C:\\Tom & Jerry\\a|b <c> ^d\"")},
    CommandCase{"FolderWithATabIsQuoted", Sync_Click, {typed(TextField::BDIR, "C:\\a\tb")},
                commandFile("9600", "pilot-xfer -p COM1 -s \"C:\\a\tb\"")},
    CommandCase{"FolderWithOperatorsAndNoBlankIsEscaped", Backup_Click, {typed(TextField::BDIR, "C:\\a&b")},
                commandFile("9600", "pilot-xfer -p COM1 -b C:\\a^&b")},
    CommandCase{"QuotedFolderStaysAsTyped", Backup_Click, {typed(TextField::BDIR, "\"C:\\My Backups\"")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\My Backups\"")},
    CommandCase{"ExcludeListWithBlanksIsQuoted", Sync_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "C:\\my lists\\skip.txt"), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e \"C:\\my lists\\skip.txt\" -s bk")},
    CommandCase{"InstallListWithBlanksStaysAsTyped", Install_Click,
                {typed(TextField::FNAME, "a.prc \"C:\\My Files\\b.pdb\"")},
                commandFile("9600", "pilot-xfer -p COM1 -i a.prc \"C:\\My Files\\b.pdb\"")},
    CommandCase{"MergeListWithBlanksStaysAsTyped", Merge_Click, {typed(TextField::FNAME, "a.pdb b.pdb")},
                commandFile("9600", "pilot-xfer -p COM1 -m a.pdb b.pdb")},
    CommandCase{"FetchListWithBlanksStaysAsTyped", Fetch_Click, {typed(TextField::DBNAME, "MemoDB ToDoDB")},
                commandFile("9600", "pilot-xfer -p COM1 -f MemoDB ToDoDB")},
    // Variables: expanded here, never by cmd, and then escaped with the rest.
    CommandCase{"VariableHoldingAnAmpersandAndBlanks", Backup_Click,
                {environment("BACKUPROOT", "C:\\Users\\Tom & Jerry\\Pilot"), typed(TextField::BDIR, "%BACKUPROOT%")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\Users\\Tom & Jerry\\Pilot\"")},
    CommandCase{"VariableInFolderLooksAtTheExpandedText", Backup_Click,
                {environment("USERPROFILE", "C:\\Users\\Ana Lima"), typed(TextField::BDIR, "%userprofile%\\Backup")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\Users\\Ana Lima\\Backup\"")},
    CommandCase{"VariableHoldingABar", Delete_Click, {environment("DB", "a|b"), typed(TextField::DBNAME, "%DB% c")},
                commandFile("9600", "pilot-xfer -p COM1 -d a^|b c")},
    CommandCase{"VariableHoldingAQuoteKeepsTheQuoteStateTrue", Install_Click,
                {environment("Q", "\"a"), typed(TextField::FNAME, "%Q% & b\" & c")},
                commandFile("9600", "pilot-xfer -p COM1 -i \"a & b\" ^& c")},
    CommandCase{"VariableHoldingAPercentSign", Fetch_Click,
                {environment("P", "100%USERNAME%"), environment("USERNAME", "x"), typed(TextField::DBNAME, "%P%")},
                commandFile("9600", "pilot-xfer -p COM1 -f 100%%USERNAME%%")},
    CommandCase{"CdIsTheWorkingFolder", Backup_Click,
                {workingFolder("C:\\Pilot & Co"), typed(TextField::BDIR, "%CD%\\backup")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\Pilot & Co\\backup\"")},
    CommandCase{"PilotRateIsTheSpeedOfLineOne", Fetch_Click,
                {environment("PILOTRATE", "1200"), chosen(OptionGroup::SPEED, 5), typed(TextField::DBNAME, "%PilotRate%")},
                commandFile("57600", "pilot-xfer -p COM1 -f 57600")},
    CommandCase{"UnknownVariableArrivesAsTyped", Backup_Click, {typed(TextField::BDIR, "%NOSUCHVAR%\\x")},
                commandFile("9600", "pilot-xfer -p COM1 -b %%NOSUCHVAR%%\\x")},
    CommandCase{"TypedDoublePercentArrivesAsTyped", Install_Click,
                {environment("PATH", "C:\\bin"), typed(TextField::FNAME, "100%% %%PATH%% 50% off")},
                commandFile("9600", "pilot-xfer -p COM1 -i 100%%%% %%%%PATH%%%% 50%% off")},
    CommandCase{"SubstringReferenceIsNoVariable", Install_Click,
                {environment("PATH", "C:\\bin"), typed(TextField::FNAME, "%PATH:~0,3% %1 %PATH%")},
                commandFile("9600", "pilot-xfer -p COM1 -i %%PATH:~0,3%% %%1 C:\\bin")},
    CommandCase{"SubstringReferenceIsOneReferenceThatOpensNoOther", Fetch_Click,
                {environment("B", "bee"), typed(TextField::DBNAME, "%A:x% %B%")},
                commandFile("9600", "pilot-xfer -p COM1 -f %%A:x%% bee")},
    CommandCase{"NameWithOperatorsAndBlanksIsExpandedAsCmdWould", Delete_Click,
                {environment("A&B", "x"), environment("C \"D\" <E>", "y"), typed(TextField::DBNAME, "%A&B% %C \"D\" <E>%")},
                commandFile("9600", "pilot-xfer -p COM1 -d x y")},
    // What would end or cut the line is a blank before the folder's quoting is decided, whether
    // typed, pasted, from a profile or from a variable.
    CommandCase{"TypedCarriageReturnInFolder", Backup_Click, {typed(TextField::BDIR, "C:\\My\rBackups")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\My Backups\"")},
    CommandCase{"TypedLineFeedInFolder", Restore_Click, {typed(TextField::BDIR, "C:\\My\nBackups")},
                commandFile("9600", "pilot-xfer -p COM1 -r \"C:\\My Backups\"")},
    CommandCase{"TypedNulInFolder", Update_Click, {typed(TextField::BDIR, std::string("C:\\My\0Backups", 13))},
                commandFile("9600", "pilot-xfer -p COM1 -u \"C:\\My Backups\"")},
    CommandCase{"TypedCtrlZInFolder", Sync_Click, {typed(TextField::BDIR, "C:\\My\x1a" "Backups")},
                commandFile("9600", "pilot-xfer -p COM1 -s \"C:\\My Backups\"")},
    CommandCase{"CrLfFromAVariableInFolder", Backup_Click,
                {environment("CRLF", "\r\n"), typed(TextField::BDIR, "C:\\My%CRLF%Backups")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\My  Backups\"")},
    CommandCase{"NulFromAVariableInFolder", Restore_Click,
                {environment("NUL", std::string(1, '\0')), typed(TextField::BDIR, "C:\\My%NUL%Backups")},
                commandFile("9600", "pilot-xfer -p COM1 -r \"C:\\My Backups\"")},
    CommandCase{"CtrlZFromAVariableInFolder", Update_Click,
                {environment("EOF", "\x1a"), typed(TextField::BDIR, "C:\\My%EOF%Backups\\")},
                commandFile("9600", "pilot-xfer -p COM1 -u \"C:\\My Backups\"")},
    CommandCase{"CarriageReturnInExcludeListsName", Sync_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "C:\\skip\rlist.txt"), directory},
                commandFile("9600", "pilot-xfer -p COM1 -e \"C:\\skip list.txt\" -s bk")},
    CommandCase{"LineFeedInInstallListSeparatesNames", Install_Click,
                {environment("TWO", "a.prc\nb.prc"), typed(TextField::FNAME, "%TWO%\rc.prc")},
                commandFile("9600", "pilot-xfer -p COM1 -i a.prc b.prc c.prc")},
    // Characters, not bytes: no trail byte of a legacy code page is taken for an operator.
    CommandCase{"JapaneseFolderWithBlanks", Backup_Click, {typed(TextField::BDIR, "C:\\データ\\表 ソ\\")},
                commandFile("9600", "pilot-xfer -p COM1 -b \"C:\\データ\\表 ソ\"")},
    CommandCase{"JapaneseDatabaseNames", Delete_Click, {typed(TextField::DBNAME, "ポケット タ&表")},
                commandFile("9600", "pilot-xfer -p COM1 -d ポケット タ^&表")},
    CommandCase{"CyrillicAccentedAndEmoji", Install_Click, {typed(TextField::FNAME, "Пётр.prc Straße.pdb José🎉|x")},
                commandFile("9600", "pilot-xfer -p COM1 -i Пётр.prc Straße.pdb José🎉^|x")},
    // The limit is in characters as the interpreter reads them.
    CommandCase{"LineAtTheLimit", Install_Click, {typed(TextField::FNAME, installListFor(8191))},
                commandFile("9600", "pilot-xfer -p COM1 -i " + installListFor(8191))},
    CommandCase{"LineAtTheLimitInTwoByteCharacters", Install_Click, {typed(TextField::FNAME, installListFor(8191, "é"))},
                commandFile("9600", "pilot-xfer -p COM1 -i " + installListFor(8191, "é"))}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Pairs a click handler with the operation's name as the shell receives it. The same name appears
// in the window title and in the message about a transfer that is still running.
struct NamedOperation {
    Handler handler;
    std::string name;
};

class OperationName : public testing::TestWithParam<NamedOperation> {};

TEST_P(OperationName, IsGivenToTheShellWithTheStart)
{
    FormRig rig;
    // Fills all three text fields, so that an operation passes its check for an empty field
    // whichever one it reads, and the loop needs no setup per handler.
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) rig.fields.setText(field, "x");
    GetParam().handler(rig.form, 0);
    // Must stop the test on failure, because the next line indexes the list and an empty one has
    // no element 0.
    ASSERT_EQ(rig.shell.starts.size(), 1u);
    EXPECT_EQ(rig.shell.starts[0].operation, GetParam().name);
}

// One click and the record the shell must get with the start. The expected values are in the order
// operation, port, speed, command line, title.
struct StartCase {
    const char* name;
    Handler handler;
    std::vector<Setup> setup;
    TransferStart expected;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartReport : public testing::TestWithParam<StartCase> {};

// The line pilot-xfer receives has the interpreter's escapes taken off again.
TEST_P(StartReport, TellsThePortTheSpeedAndTheLineAsReceived)
{
    // The command file and this record describe the same transfer in two forms. A command holding
    // a^&b in the file is a&b here, since cmd takes the caret away before pilot-xfer sees the
    // line.
    FormRig rig;
    for (const auto& step : GetParam().setup) step(rig);
    GetParam().handler(rig.form, 0);
    // A refused click would leave no start at all, and taking element 0 below would then be
    // undefined.
    ASSERT_EQ(rig.shell.starts.size(), 1u);
    const TransferStart& got = rig.shell.starts[0];
    const TransferStart& want = GetParam().expected;
    // The members are compared one at a time, so a failure names the one that differs, and the
    // others are still checked after it.
    EXPECT_EQ(got.operation, want.operation);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.speed, want.speed);
    EXPECT_EQ(got.commandLine, want.commandLine);
    EXPECT_EQ(got.title, want.title);
}

// The port is a plain number even where the command needs the device form: COM12 is \\.\COM12 in
// the line, 12 in the record and COM12 in the title. In the Backup case the percent sign is
// single, though the file has it doubled. The quotes stay, because pilot-xfer's own argument
// parsing needs them, and so does the blank that ends the List and Purge lines.
INSTANTIATE_TEST_SUITE_P(Transfers, StartReport, testing::Values(
    StartCase{"ListOnCom1", List_Click, {}, {"List", 1, 9600, "pilot-xfer -p COM1 -l ", "Dovra: List on COM1"}},
    StartCase{"BackupWithOperatorsAndPercent", Backup_Click,
              {typed(TextField::BDIR, "C:\\a&b 100%"), chosen(OptionGroup::COMR, 2), chosen(OptionGroup::SPEED, 5)},
              {"Backup", 3, 57600, "pilot-xfer -p COM3 -b \"C:\\a&b 100%\"", "Dovra: Backup on COM3"}},
    StartCase{"PurgeOnCom12", Purge_Click, {otherPort("COM12")},
              {"Purge", 12, 9600, "pilot-xfer -p \\\\.\\COM12 -P ", "Dovra: Purge on COM12"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Covers the ten click handlers. A handler passing another operation's name would still write a
// correct command file, so the CommandFile cases would not notice it.
INSTANTIATE_TEST_SUITE_P(Operations, OperationName, testing::Values(
    NamedOperation{Backup_Click, "Backup"}, NamedOperation{Restore_Click, "Restore"},
    NamedOperation{Update_Click, "Update"}, NamedOperation{Sync_Click, "Sync"},
    NamedOperation{Fetch_Click, "Fetch"}, NamedOperation{Merge_Click, "Merge"},
    NamedOperation{Install_Click, "Install"}, NamedOperation{Delete_Click, "Delete"},
    NamedOperation{List_Click, "List"}, NamedOperation{Purge_Click, "Purge"}));

// One click that must be turned down, with what may and may not have happened by then.
struct RefusalCase {
    const char* name;
    Handler handler;
    std::vector<Setup> setup;
    std::string message;
    // Places the refusal in the order of checks: true when the port was probed before the message,
    // either because the probe itself failed or because a later check did; false when the click
    // stopped earlier.
    bool probesPort;
    std::map<TextField, std::string> normalised = {};  // what the checks made of a field; others stay as typed
    std::optional<std::string> focused = {};  // where the keyboard is after the refusal, where the user must act
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

// Beyond the message, this checks how far the click got. No shell event may exist, so not even the
// command file was written, and the port's call list tells whether the probe had its turn.
TEST_P(Refusal, ShowsOneMessageWritesNothingStopsBeforeLaterChecksAndFocusesTheFault)
{
    const auto& c = GetParam();
    FormRig rig;
    for (const auto& step : c.setup) step(rig);
    // Gives the text a field must have after the click: the normalised one where the case names
    // it, otherwise what the setup typed.
    const auto before = [&](TextField f) {
        const auto made = c.normalised.find(f);
        return made == c.normalised.end() ? rig.fields.text(f) : made->second;
    };
    // Must be worked out before the click. Read afterwards, the fields would be compared with
    // themselves and a changed text would go unseen.
    const std::vector<std::string> expectedTexts{before(TextField::BDIR), before(TextField::FNAME),
                                                 before(TextField::DBNAME)};

    c.handler(rig.form, 0);

    // Comparing the whole list also catches a second message, which would appear if the handler
    // went on to later checks after the first refusal.
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(rig.shell.events.empty());
    // Both sides are bool: the probe has left a call or it has not. How many calls it made doesn't
    // matter here.
    EXPECT_EQ(!rig.port.calls.empty(), c.probesPort);
    EXPECT_EQ((std::vector<std::string>{rig.fields.text(TextField::BDIR), rig.fields.text(TextField::FNAME),
                                        rig.fields.text(TextField::DBNAME)}),
              expectedTexts)
        << "a refusal changed a field";
    // Cases that give no focus make no claim about it, so a wrong focus there passes unnoticed.
    // Give the value in a new case where the focus matters.
    if (c.focused) {
        EXPECT_EQ(rig.fields.focused, *c.focused);
    }
}

// Messages are compared character by character, including the two blanks before "Please".
const std::string missingPort = "COM1: is an invalid port number (doesn't exist?).  Please try again.";
const std::string excludeMissing =
    "You need to enter the full path/filename of the file containing the list of database(s) to exclude";
const std::string otherPortMissing = "Type the number of the port, 5 to 256, beside Other.";
// Has a blank at both ends and a backslash before the last one, so any normalising would show as
// "dir". Cases that keep this text prove that the click stopped before the directory was
// normalised.
const Setup untrimmedDirectory = typed(TextField::BDIR, " dir\\ ");
// The figure is the last length accepted: a line of 8191 characters is written and one of 8192 is
// refused.
const std::string lineTooLong =
    "The pilot-xfer command would be longer than the 8191 characters that the command interpreter reads of "
    "one line. Please shorten the text in the fields and try again.";

// The label is the field's caption on the form, not its name in the code: "File Name(s)" for
// FNAME, "DB Name(s)" for DBNAME. It names the field whose text is at fault, also when the
// character came from a variable's value.
std::string cannotPass(const std::string& label)
{
    return "The text in \"" + label +
           "\" holds a character that this system's code page cannot pass to pilot-xfer. Please change it and "
           "try again.";
}

// The cases fix this order: exclude list's name, port typed beside Other, port probe, empty field,
// code page, line length. An exclude name of %F% with F empty passes the first check, as the field
// has text, and is refused only after the probe, once expanded. Typed " %F%%G% " is normalised to
// %F%%G% and keeps its references even though they expand to blanks. Length is measured last, on
// the finished line: installListFor(8190) plus "&" is 8191 characters, and the caret makes it
// 8192. The focus then goes to the longer field.
INSTANTIATE_TEST_SUITE_P(Checks, Refusal, testing::Values(
    RefusalCase{"BackupNoDirectory", Backup_Click, {}, "You need to enter a \"backup to\" directory", true, {}, "BDIR"},
    RefusalCase{"RestoreNoDirectory", Restore_Click, {}, "You need to enter a \"restore from\" directory", true},
    RefusalCase{"UpdateNoDirectory", Update_Click, {}, "You need to enter an \"update with\" directory", true},
    RefusalCase{"SyncNoDirectory", Sync_Click, {}, "You need to enter a \"sync to\" directory", true},
    RefusalCase{"FetchNoDatabase", Fetch_Click, {typed(TextField::FNAME, "x")},
                "You need to enter name of the database to get (fetch) from the Pilot", true, {}, "DBNAME"},
    RefusalCase{"MergeNoFile", Merge_Click, {typed(TextField::DBNAME, "x")},
                "You need to enter name(s) of the file containing records to be merged", true},
    RefusalCase{"InstallNoFile", Install_Click, {typed(TextField::BDIR, "x")},
                "You need to enter full path/filename(s) to install (separate multiple filenames with spaces)", true, {},
                "FNAME"},
    RefusalCase{"DeleteNoDatabase", Delete_Click, {typed(TextField::FNAME, "x")},
                "You need to enter name(s) of the database to delete", true},
    RefusalCase{"BackupExcludeNameMissingProbesNoPort", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 1), untrimmedDirectory}, excludeMissing, false},
    RefusalCase{"UpdateExcludeNameMissingProbesNoPort", Update_Click,
                {ticked(CheckBox::EXCLUDE, 1), untrimmedDirectory}, excludeMissing, false},
    RefusalCase{"SyncExcludeNameMissingProbesNoPort", Sync_Click,
                {ticked(CheckBox::EXCLUDE, 1), untrimmedDirectory}, excludeMissing, false, {}, "FNAME"},
    RefusalCase{"BackupPortRefusedLeavesDirectoryUntrimmed", Backup_Click,
                {portFails(comPortDoesNotExist), untrimmedDirectory}, missingPort, true},
    RefusalCase{"InstallPortRefusedLeavesFilesUntrimmed", Install_Click,
                {portFails(comPortDoesNotExist), typed(TextField::FNAME, " a.prc ")}, missingPort, true},
    RefusalCase{"PurgePortRefused", Purge_Click, {portFails(comPortDoesNotExist)}, missingPort, true},
    RefusalCase{"OtherPortMissingProbesNoPort", Backup_Click, {otherPort(""), untrimmedDirectory}, otherPortMissing, false},
    RefusalCase{"OtherPortZero", Purge_Click, {otherPort("0")}, otherPortMissing, false},
    RefusalCase{"OtherPortPastTheLast", List_Click, {otherPort("257")}, otherPortMissing, false},
    RefusalCase{"OtherPortNoNumber", Purge_Click, {otherPort("COMX")}, otherPortMissing, false},
    RefusalCase{"ExcludeCheckComesBeforeOtherPort", Sync_Click, {ticked(CheckBox::EXCLUDE, 1), otherPort("")},
                excludeMissing, false},
    RefusalCase{"OtherPortRefusedByTheProbe", Purge_Click, {portFails(comPortDoesNotExist), otherPort("COM7")},
                "COM7: is an invalid port number (doesn't exist?).  Please try again.", true, {}, "COMR 4"},
    RefusalCase{"OtherPortTypedAsANumberRefusedByTheProbe", List_Click, {otherPort("7"), portFails(comPortDoesNotExist)},
                "COM7: is an invalid port number (doesn't exist?).  Please try again.", true, {}, "COMR 4"},
    RefusalCase{"OtherWithoutAPortOnList", List_Click, {otherPort("")}, otherPortMissing, false, {}, "COMR 4"},
    RefusalCase{"ChosenPortThatDoesNotExist", Backup_Click, {chosen(OptionGroup::COMR, 2), portFails(comPortDoesNotExist)},
                "COM3: is an invalid port number (doesn't exist?).  Please try again.", true, {}, "COMR 2"},
    RefusalCase{"ChosenPortInUse", Purge_Click, {chosen(OptionGroup::COMR, 3), portFails(comPortInUse)},
                "COM4: is currently in use.  Please check for apps. (Hotsync?) that are using that port and try again.",
                true, {}, "COMR 3"},
    // What normalisation leaves empty is refused like an empty field, and stays normalised.
    RefusalCase{"BackupBlanksOnlyDirectory", Backup_Click, {typed(TextField::BDIR, "   ")},
                "You need to enter a \"backup to\" directory", true, {{TextField::BDIR, ""}}, "BDIR"},
    RefusalCase{"RestoreBlanksOnlyDirectory", Restore_Click, {typed(TextField::BDIR, "   ")},
                "You need to enter a \"restore from\" directory", true, {{TextField::BDIR, ""}}, "BDIR"},
    RefusalCase{"DeleteLoneBackslash", Delete_Click, {typed(TextField::DBNAME, "  \\  ")},
                "You need to enter name(s) of the database to delete", true, {{TextField::DBNAME, ""}}},
    RefusalCase{"InstallLoneBackslash", Install_Click, {typed(TextField::FNAME, "\\")},
                "You need to enter full path/filename(s) to install (separate multiple filenames with spaces)", true,
                {{TextField::FNAME, ""}}},
    RefusalCase{"SyncExcludeListOfBlanksProbesNoPort", Sync_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "   "), untrimmedDirectory}, excludeMissing,
                false, {{TextField::FNAME, ""}}},
    // Refused like an empty field when the expansion leaves nothing but blanks; the field keeps its text.
    RefusalCase{"DirectoryVariableEmpty", Backup_Click, {environment("F", ""), typed(TextField::BDIR, "%F%")},
                "You need to enter a \"backup to\" directory", true},
    RefusalCase{"DirectoryVariableOfBlanks", Backup_Click, {environment("F", "  "), typed(TextField::BDIR, "%F%")},
                "You need to enter a \"backup to\" directory", true, {}, "BDIR"},
    RefusalCase{"DirectoryVariablesOfBlanks", Sync_Click,
                {environment("F", "  "), environment("G", ""), typed(TextField::BDIR, " %F%%G% ")},
                "You need to enter a \"sync to\" directory", true, {{TextField::BDIR, "%F%%G%"}}},
    RefusalCase{"DatabaseVariableOfLineBreaks", Fetch_Click,
                {environment("F", "\r\n\x1a"), typed(TextField::DBNAME, "%F%")},
                "You need to enter name of the database to get (fetch) from the Pilot", true},
    RefusalCase{"InstallListVariablesEmpty", Install_Click,
                {environment("F", ""), typed(TextField::FNAME, "%F% %F%")},
                "You need to enter full path/filename(s) to install (separate multiple filenames with spaces)", true},
    RefusalCase{"ExcludeListsNameVariableEmpty", Backup_Click,
                {environment("F", ""), ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "%F%"), directory},
                excludeMissing, true, {}, "FNAME"},
    RefusalCase{"ExcludeListsNameVariableOfBlanks", Update_Click,
                {environment("F", "   "), ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "%F%"), directory},
                excludeMissing, true},
    // After every existing check: what the code pages cannot carry, then the length.
    RefusalCase{"DirectoryTheCodePageCannotCarry", Backup_Click,
                {cannotCarry("€"), typed(TextField::BDIR, "C:\\Kosten €")},
                cannotPass("Backup/Restore/Update/Sync Directory"), true, {}, "BDIR"},
    RefusalCase{"ExcludeListTheCodePageCannotCarry", Update_Click,
                {cannotCarry("表"), ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "表.txt"),
                 typed(TextField::BDIR, "C:\\表")},
                cannotPass("File Name(s)"), true, {}, "FNAME"},
    RefusalCase{"DatabaseTheCodePageCannotCarry", Fetch_Click, {cannotCarry("Ж"), typed(TextField::DBNAME, "Жук")},
                cannotPass("DB Name(s)"), true, {}, "DBNAME"},
    RefusalCase{"DatabaseToDeleteTheCodePageCannotCarry", Delete_Click,
                {cannotCarry("Ж"), typed(TextField::DBNAME, "Жук")}, cannotPass("DB Name(s)"), true, {}, "DBNAME"},
    RefusalCase{"VariableValueTheCodePageCannotCarry", Merge_Click,
                {cannotCarry("€"), environment("PRICES", "C:\\€"), typed(TextField::FNAME, "%PRICES%\\a.pdb")},
                cannotPass("File Name(s)"), true},
    RefusalCase{"CodePageCheckComesAfterTheFieldCheck", Backup_Click, {cannotCarry("€"), typed(TextField::FNAME, "€")},
                "You need to enter a \"backup to\" directory", true},
    RefusalCase{"LinePastTheLimit", Install_Click, {typed(TextField::FNAME, installListFor(8192))}, lineTooLong, true,
                {}, "FNAME"},
    RefusalCase{"LinePastTheLimitFromTheLongerField", Backup_Click,
                {ticked(CheckBox::EXCLUDE, 1), typed(TextField::FNAME, "x.txt"), typed(TextField::BDIR, installListFor(8192))},
                lineTooLong, true, {}, "BDIR"},
    RefusalCase{"LinePastTheLimitOnceEscaped", Install_Click, {typed(TextField::FNAME, installListFor(8190) + "&")},
                lineTooLong, true},
    RefusalCase{"LinePastTheLimitOnceExpanded", Install_Click,
                {environment("LONG", installListFor(8192)), typed(TextField::FNAME, "%LONG%")}, lineTooLong, true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A transfer, then another one while the first may still run.
struct SecondTransferCase {
    // Names the test, under the same limits as the names in the other tables.
    const char* name;
    Handler first;
    // Applied after all three text fields were filled with "x", so a case lists just what differs
    // from that, mostly the port.
    std::vector<Setup> firstSetup;
    // True ends the first transfer before the second click, which must then find the port free.
    bool firstEnds;
    Handler second;
    // In the same window these steps come on top of firstSetup. BackupWhileInstallRuns gives none,
    // so COM2 is still chosen and the click meets the Install there; a case in another window has
    // to choose COM2 again, as that form starts with its own defaults.
    std::vector<Setup> secondSetup;
    std::optional<std::string> refusal;  // nothing: the second goes ahead
    bool inAnotherWindow = false;         // the second is another Dovra window's, of the same session
};

void PrintTo(const SecondTransferCase& c, std::ostream* out) { *out << c.name; }

class SecondTransfer : public testing::TestWithParam<SecondTransferCase> {};

// Runs one real click to occupy a port, then a second on the same form or on another that shares
// the session. It checks both what the second click did and which claims are left.
TEST_P(SecondTransfer, OnTheSamePortIsRefusedBeforeThePortProbeUntilTheFirstHasEnded)
{
    const auto& c = GetParam();
    FormRig rig;
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) rig.fields.setText(field, "x");
    for (const auto& step : c.firstSetup) step(rig);
    c.first(rig.form, 0);
    // If the first click was refused, the rest would test nothing, so the test stops here and
    // shows the message it got.
    ASSERT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    ASSERT_EQ(rig.shell.starts.size(), 1u);
    // Ends the transfer as the session sees it, which removes its claim. The port is taken from
    // the recorded start, so it is right for ports chosen through Other too.
    if (c.firstEnds) rig.shell.endTransferOn(rig.shell.starts[0].port);
    FormRig otherWindow;
    // Both fake shells now look at one set of claims, as two windows of a session do. The forms,
    // message boxes and ports stay separate, so what the second window does can be told from what
    // the first did.
    otherWindow.shell.session = rig.shell.session;
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) otherWindow.fields.setText(field, "x");
    // A reference, not a copy: in the one-window cases the second click must act on the very form
    // that started the first transfer.
    FormRig& second = c.inAnotherWindow ? otherWindow : rig;
    // Taken after the first click, because in the one-window cases its events, probes and start
    // are already in these lists. The checks below look at the growth, not at totals.
    const auto eventsBefore = second.shell.events.size();
    const auto probesBefore = second.port.calls.size();
    const auto startsBefore = second.shell.starts.size();

    for (const auto& step : c.secondSetup) step(second);
    c.second(second.form, 0);

    if (c.refusal) {
        // The first click showed nothing, so this list holds the second click's messages alone,
        // even in the same window.
        EXPECT_EQ(second.msgBox.shown, std::vector<std::string>{*c.refusal});
        EXPECT_EQ(second.shell.events.size(), eventsBefore) << "written or started all the same";
        EXPECT_EQ(second.port.calls.size(), probesBefore) << "the port was probed";
        // The focus goes to the option the user has to change. It is worked out from the form,
        // since it may be a fixed port or Other.
        EXPECT_EQ(second.fields.focused, "COMR " + std::to_string(chosenPortOption(second.fields)))
            << "the chosen port's option";
    } else {
        // front() is again reached only on failure, when there is a message to show.
        EXPECT_TRUE(second.msgBox.shown.empty()) << second.msgBox.shown.front();
        EXPECT_EQ(second.shell.starts.size(), startsBefore + 1);
    }
    // Each transfer that runs holds its port, and a refused one leaves no claim behind.
    const auto& claims = rig.shell.session->claims;
    // Gives the shell that holds a port, or null when the port has no claim. It looks before
    // calling at(), which would throw for a missing port and hide the expectation that failed.
    const auto holderOf = [&](int port) { return claims.count(port) ? claims.at(port).holder : nullptr; };
    // A refused second click must not have taken over or dropped the claim of the transfer that
    // still runs.
    if (!c.firstEnds) {
        EXPECT_EQ(holderOf(rig.shell.starts[0].port), &rig.shell);
    }
    // back() is the second transfer's start in both arrangements: the newest of two in the same
    // window, or the sole one in the other.
    if (!c.refusal) {
        EXPECT_EQ(holderOf(second.shell.starts.back().port), &second.shell);
    }
    // One claim for a first transfer still running and one for a second that went ahead.
    // DoubleClickOnList gives 1 + 0, AnotherPortGoesAhead 1 + 1, and
    // ThePortIsFreeOnceTheFirstHasEnded 0 + 1.
    EXPECT_EQ(claims.size(), (c.firstEnds ? 0u : 1u) + (c.refusal ? 0u : 1u));
}

// Index 1 of the group is COM2. The cases use it to get away from the default COM1, or to meet a
// transfer that was started on COM2.
const Setup com2 = chosen(OptionGroup::COMR, 1);

// The operation named is the one that runs, not the one clicked, and its article follows the name:
// "An Install" and "An Update", but "A List" and "A Purge". Ports are compared by number, so
// "COM12" and "12" typed beside Other are the same port. With nothing typed there, the click gets
// the message about the missing number although COM1 is busy.
INSTANTIATE_TEST_SUITE_P(Ports, SecondTransfer, testing::Values(
    SecondTransferCase{"DoubleClickOnList", List_Click, {}, false, List_Click, {},
                       "A List on COM1 is still running. Wait until it has ended."},
    SecondTransferCase{"BackupWhileInstallRuns", Install_Click, {com2}, false, Backup_Click, {},
                       "An Install on COM2 is still running. Wait until it has ended."},
    SecondTransferCase{"PurgeWhileUpdateRuns", Update_Click, {}, false, Purge_Click, {},
                       "An Update on COM1 is still running. Wait until it has ended."},
    SecondTransferCase{"AnotherPortGoesAhead", List_Click, {}, false, List_Click, {com2}, std::nullopt},
    SecondTransferCase{"ThePortIsFreeOnceTheFirstHasEnded", Fetch_Click, {}, true, Fetch_Click, {}, std::nullopt},
    SecondTransferCase{"OtherOnTheBusyPort", Purge_Click, {otherPort("COM12")}, false, List_Click, {otherPort("12")},
                       "A Purge on COM12 is still running. Wait until it has ended."},
    // With no port named there is no port to be busy.
    SecondTransferCase{"OtherNamingNoPortWhileCom1Runs", List_Click, {}, false, List_Click, {otherPort("")},
                       "Type the number of the port, 5 to 256, beside Other."},
    SecondTransferCase{"ListInAnotherWindow", List_Click, {}, false, List_Click, {},
                       "A List on COM1 is still running. Wait until it has ended.", true},
    SecondTransferCase{"BackupInAnotherWindowWhileInstallRuns", Install_Click, {com2}, false, Backup_Click, {com2},
                       "An Install on COM2 is still running. Wait until it has ended.", true},
    SecondTransferCase{"OtherInAnotherWindowOnTheBusyPort", Purge_Click, {otherPort("COM12")}, false, List_Click,
                       {otherPort("12")}, "A Purge on COM12 is still running. Wait until it has ended.", true},
    SecondTransferCase{"AnotherWindowOnAnotherPort", List_Click, {}, false, List_Click, {com2}, std::nullopt, true},
    SecondTransferCase{"AnotherWindowOnceTheFirstHasEnded", Backup_Click, {}, true, Sync_Click, {}, std::nullopt, true}),
    [](const testing::TestParamInfo<SecondTransferCase>& info) { return std::string(info.param.name); });

// A claim that no Dovra transfer holds: another program's, whose end no window could wait for.
struct ForeignClaimCase {
    const char* name;
    Handler press;
    std::vector<Setup> setup;
    // The port the test claims beforehand. It must be the one that setup chooses, COM1 where setup
    // is empty; otherwise the click would not meet the claim.
    int port;
    std::string refusal;
};

void PrintTo(const ForeignClaimCase& c, std::ostream* out) { *out << c.name; }

class ForeignClaim : public testing::TestWithParam<ForeignClaimCase> {};

// The claim has no holder, so the message can't name an operation and doesn't ask the user to
// wait. As with a Dovra transfer, the refusal comes before the port is probed and before anything
// is written.
TEST_P(ForeignClaim, IsRefusedAtOnceNamingThePortAndLeftToItsHolder)
{
    const auto& c = GetParam();
    FormRig rig;
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) rig.fields.setText(field, "x");
    for (const auto& step : c.setup) step(rig);
    // Put straight into the session instead of through a click, as a click would record this shell
    // as the holder. The null holder is what marks the claim as another program's.
    rig.shell.session->claims.insert_or_assign(c.port, FakeSession::Claim{"", nullptr});

    c.press(rig.form, 0);

    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{c.refusal});
    EXPECT_TRUE(rig.shell.events.empty()) << "written or started all the same";
    EXPECT_TRUE(rig.port.calls.empty()) << "the port was probed";
    EXPECT_EQ(rig.fields.focused, "COMR " + std::to_string(chosenPortOption(rig.fields)));
    // Must hold before the next line, because at() throws when the port has no claim.
    ASSERT_EQ(rig.shell.session->claims.count(c.port), 1u);
    // The holder would be this rig's shell if the click had claimed the port for itself before
    // noticing that it was taken.
    EXPECT_EQ(rig.shell.session->claims.at(c.port).holder, nullptr) << "the other program's claim was taken over";
}

INSTANTIATE_TEST_SUITE_P(Ports, ForeignClaim, testing::Values(
    ForeignClaimCase{"ListOnCom1", List_Click, {}, 1,
                     "COM1 is held by another program. Close that program, or choose another port."},
    ForeignClaimCase{"BackupOnCom2", Backup_Click, {com2}, 2,
                     "COM2 is held by another program. Close that program, or choose another port."},
    ForeignClaimCase{"InstallOnOther", Install_Click, {otherPort("COM200")}, 200,
                     "COM200 is held by another program. Close that program, or choose another port."}),
    [](const testing::TestParamInfo<ForeignClaimCase>& info) { return std::string(info.param.name); });

// Sets the task the fake's start gives back. Zero means that nothing was started, although the
// start itself raised no failure.
Setup startReturns(TaskId task)
{
    return [=](FormRig& rig) { rig.shell.startReturns(task); };
}

// Makes one step fail with a plain Failure. The click handlers don't turn that into a message: it
// passes through them to the caller, so a test using this has to catch it.
Setup shellFails(ShellEvent::Kind step)
{
    return [=](FormRig& rig) { rig.shell.fails(step, Failure(5, "Access is denied.")); };
}

// Unlike shellFails with Write, this raises a CommandFileFailure, which the click handler shows as
// a message and does not pass on. Both ways out must give the port back.
Setup commandFileFails()
{
    return [](FormRig& rig) {
        rig.shell.fails(ShellEvent::Kind::Write, CommandFileFailure(Failure(5, "Access is denied."), "p$xfer~.bat", "C:\\w"));
    };
}

// How a transfer ends after its port was claimed, and whether the claim is left with it.
struct ClaimCase {
    const char* name;
    Handler handler;
    std::vector<Setup> setup;
    // True when the port must still be claimed after the click. That depends on whether a task was
    // started, not on whether the click ended without a failure.
    bool held;
};

void PrintTo(const ClaimCase& c, std::ostream* out) { *out << c.name; }

class PortClaim : public testing::TestWithParam<ClaimCase> {};

// A claim left behind by a transfer that never ran would block the port for later clicks, while
// one dropped too early would let a second transfer onto a busy port.
TEST_P(PortClaim, StaysOnlyWithATransferThatStarted)
{
    const auto& c = GetParam();
    FormRig rig;
    for (const auto& step : c.setup) step(rig);
    // Needed because some cases raise a failure on purpose, which would otherwise end the test
    // before the claims are looked at.
    try {
        c.handler(rig.form, 0);
    } catch (const Failure&) {
        // A failure of the shell goes on to the caller; the claim is what is looked at here.
    }
    const auto& claims = rig.shell.session->claims;
    // Stops the test on a wrong count, since the lines below read the first claim and an empty map
    // has none.
    ASSERT_EQ(claims.size(), c.held ? 1u : 0u);
    if (!c.held) return;
    ASSERT_FALSE(rig.shell.starts.empty());
    // With exactly one claim, begin() is that claim. Its port and operation must be those of the
    // start, not just those of some transfer.
    EXPECT_EQ(claims.begin()->first, rig.shell.starts.back().port);
    EXPECT_EQ(claims.begin()->second.operation, rig.shell.starts.back().operation);
}

// A failed activation keeps the claim, because by then the task runs and uses the port. A start
// that raises a failure or gives task 0 leaves nothing running, so the claim goes. FieldEmpty,
// CodePageCannotCarry and LineTooLong are refusals that come after the claim was made, so each has
// to give it up again.
INSTANTIATE_TEST_SUITE_P(Ports, PortClaim, testing::Values(
    ClaimCase{"Started", List_Click, {chosen(OptionGroup::COMR, 3)}, true},
    ClaimCase{"StartedOnOther", Purge_Click, {otherPort("12")}, true},
    ClaimCase{"StartedThenActivationFailed", List_Click, {shellFails(ShellEvent::Kind::Activate)}, true},
    ClaimCase{"PortProbeFailed", List_Click, {portFails(comPortInUse)}, false},
    ClaimCase{"FieldEmpty", Backup_Click, {}, false},
    ClaimCase{"CodePageCannotCarry", Delete_Click, {cannotCarry("Ж"), typed(TextField::DBNAME, "Жук")}, false},
    ClaimCase{"LineTooLong", Install_Click, {typed(TextField::FNAME, installListFor(8192))}, false},
    ClaimCase{"CommandFileNotWritten", List_Click, {commandFileFails()}, false},
    ClaimCase{"NothingStarted", List_Click, {startReturns(0)}, false},
    ClaimCase{"StartFailed", List_Click, {shellFails(ShellEvent::Kind::Start)}, false},
    ClaimCase{"WriteFailed", List_Click, {shellFails(ShellEvent::Kind::Write)}, false},
    // Refused before the port is claimed.
    ClaimCase{"ExcludeListMissing", Backup_Click, {ticked(CheckBox::EXCLUDE, 1), typed(TextField::BDIR, "x")}, false},
    ClaimCase{"OtherNamesNoPort", List_Click, {otherPort("")}, false}),
    [](const testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

// The refusal needs no exclude list to be named; the exclude check still comes first.
TEST(SecondTransfer, TheExcludeCheckStillComesFirst)
{
    // The first Backup leaves COM1 claimed. The second click then has two reasons to be refused,
    // the busy port and the missing exclude list, and the message tells which check ran first.
    FormRig rig;
    rig.fields.setText(TextField::BDIR, "x");
    Backup_Click(rig.form, 0);
    // Ticked only now: with FNAME empty, the first Backup would otherwise be refused and no
    // transfer would hold the port.
    rig.fields.setState(CheckBox::EXCLUDE, 1);
    // Leaves the list to the second click alone, so the comparison below is about that one.
    rig.msgBox.shown.clear();
    Backup_Click(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"You need to enter the full path/filename of the file "
                                                         "containing the list of database(s) to exclude"});
}

// The port check refuses a group with no port chosen without a word, so the transfer does not start.
TEST(Transfer, NoPortChosenStopsWithoutMessageOrFile)
{
    FormRig rig;
    // Different from Other with nothing typed, which does get a message. Here no option of the
    // group is selected at all.
    rig.fields.selectNone(OptionGroup::COMR);
    rig.fields.setText(TextField::BDIR, " dir\\ ");
    Restore_Click(rig.form, 0);
    EXPECT_TRUE(rig.msgBox.shown.empty());
    EXPECT_TRUE(rig.port.calls.empty());
    EXPECT_TRUE(rig.shell.events.empty());
    // The directory keeps its blanks and backslash, which shows that the click stopped before the
    // fields were normalised.
    EXPECT_EQ(rig.fields.text(TextField::BDIR), " dir\\ ");
}

// Task 0 is handled as a result, not as a failure: the handler shows its message and returns
// normally. With no task there is no window to activate.
TEST(Transfer, TaskZeroShowsItsMessageActivatesNothingAndReleasesTheFile)
{
    FormRig rig;
    rig.shell.startReturns(0);
    Purge_Click(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"Error creating task!  Operation Aborted, can't create shell!"});
    // The file was already written, so it still has to be released, here with 0 as there is no
    // task that could be reading it.
    EXPECT_EQ(rig.shell.events, (Events{ShellEvent::write(commandFile("9600", "pilot-xfer -p COM1 -P ")),
                                        ShellEvent::start(path), ShellEvent::release(path, 0)}));
}

struct ShellFailureCase {
    const char* name;
    // The step that the fake makes fail. Its own event is still recorded, as the attempt was made.
    ShellEvent::Kind failingStep;
    Events events;  // after the write, which every case begins with
};

void PrintTo(const ShellFailureCase& c, std::ostream* out) { *out << c.name; }

class ShellFailure : public testing::TestWithParam<ShellFailureCase> {};

// The failure must reach the caller unchanged and without a message here. If the file was written
// by then, it must be released on the way out.
TEST_P(ShellFailure, GoesToTheCallerWithTheFileReleasedOnceWritten)
{
    const auto& c = GetParam();
    FormRig rig;
    rig.shell.fails(c.failingStep, Failure(5, "Access is denied."));
    try {
        Purge_Click(rig.form, 0);
        // Reached only when the click returns normally. Without it, a handler that swallowed the
        // failure would pass this part of the test.
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 5);
    }
    // The write is put in front here because it happens in all the cases, including the one where
    // it is the step that fails.
    Events expected{ShellEvent::write(commandFile("9600", "pilot-xfer -p COM1 -P "))};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(rig.shell.events, expected);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// A write failure that carries the file's name and folder is shown to the user by the handler, and
// the click then returns normally. The message joins the name, the folder and the failure's number
// and text.
TEST(Transfer, ACommandFileThatCannotBeWrittenIsNamedWithItsFolder)
{
    FormRig rig;
    rig.shell.fails(ShellEvent::Kind::Write,
                    CommandFileFailure(Failure(5, "Access is denied."), "p$xfer~.bat", "C:\\Pilot Work"));
    Purge_Click(rig.form, 0);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"The command file p$xfer~.bat cannot be written in "
                                                         "C:\\Pilot Work: Error 5: Access is denied."});
    // There is a write attempt and nothing after it: no start, and no release of a file that was
    // not written.
    EXPECT_EQ(rig.shell.events, Events{ShellEvent::write(commandFile("9600", "pilot-xfer -p COM1 -P "))});
}

// Write is followed by nothing, as there is no file to release. When the start fails there is a
// file but no task, so the release gets 0. When the activation fails the task is known and may
// still be reading the file, so the release gets 42, as after a success.
INSTANTIATE_TEST_SUITE_P(Steps, ShellFailure, testing::Values(
    ShellFailureCase{"Write", ShellEvent::Kind::Write, {}},
    ShellFailureCase{"Start", ShellEvent::Kind::Start, {ShellEvent::start(path), ShellEvent::release(path, 0)}},
    ShellFailureCase{"Activate", ShellEvent::Kind::Activate,
                     {ShellEvent::start(path), ShellEvent::activate(42), ShellEvent::release(path, 42)}}),
    [](const testing::TestParamInfo<ShellFailureCase>& info) { return std::string(info.param.name); });

// A line with its variables already expanded, and the same line as it must stand in the command
// file.
struct EscapeCase {
    std::string line;
    std::string escaped;
};

class Escape : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, KeepsTheTextOneCommand)
{
    // The brackets show where the line begins and ends, so blanks at either end can be seen in a
    // failure.
    EXPECT_EQ(escapeForCmd(GetParam().line), GetParam().escaped) << "line [" << GetParam().line << "]";
}

// Outside double quotes an operator or caret gets a caret in front; inside them it stays, because
// cmd takes it literally there. So "a&b" c&d becomes "a&b" c^&d. A typed caret is doubled and does
// not shield the quote after it: ^"& gives ^^"& with the & already inside quotes. A quote left
// open lasts to the end of the line. Percent signs are doubled in both states, since cmd expands
// variables inside quotes too. The literal "\x1a" "c" is split because c is a hex digit and would
// be read as part of the escape.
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
    // Variables were expanded before: every percent sign left is doubled, inside quotes too.
    EscapeCase{"%USERPROFILE%\\backup", "%%USERPROFILE%%\\backup"},
    EscapeCase{"\"%APPDATA%\\a&b\"", "\"%%APPDATA%%\\a&b\""},
    EscapeCase{"100%%", "100%%%%"},
    EscapeCase{"50% off", "50%% off"},
    EscapeCase{"%1 %* %~dp0", "%%1 %%* %%~dp0"},
    EscapeCase{"%COMSPEC:m=\"% & calc", "%%COMSPEC:m=\"%% & calc"},
    EscapeCase{"%a&b%", "%%a^&b%%"},
    // Characters, not bytes: UTF-8 has no ASCII byte inside a character.
    EscapeCase{"C:\\データ\\表^ポ|", "C:\\データ\\表^^ポ^|"},
    EscapeCase{"\"Пётр & José\" 🎉&", "\"Пётр & José\" 🎉^&"},
    // Line breaks and what cmd reads as one become blanks.
    EscapeCase{"a\r\nb", "a  b"},
    EscapeCase{"a\n& del x", "a ^& del x"},
    EscapeCase{"a\rb\x1a" "c", "a b c"},
    EscapeCase{std::string("a\0b", 3), "a b"},
    EscapeCase{"\"a\nb\"", "\"a b\""}));

}  // namespace
