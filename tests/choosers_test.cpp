// The three "..." buttons without a window: what a List printed, the text a choice of names or
// files makes, the name a completion is for, and what each button's dialog puts in its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>
#include <ostream>
#include <string>
#include <vector>

#include "choosers.h"
#include "chosen_names.h"
#include "command_file_checker.h"
#include "fake_choosers.h"
#include "fake_log.h"
#include "form_rig.h"
#include "listed_databases.h"
#include "drops.h"
#include "message_format.h"
#include "messages.h"
#include "transfers.h"

namespace {

using Names = std::vector<std::string>;

// What the console held after a List, and the names that must be read out of it; none if the List
// is not whole.
struct ListCase {
    const char* what;
    std::string output;
    Names names;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.what; }

class ListOutput : public testing::TestWithParam<ListCase> {};

// Names count only between the line that starts the reading and a last line of the exact form
// "List complete. N files found.". If either is missing the result is empty, not the part that was
// read.
TEST_P(ListOutput, GivesTheNamesBetweenItsFirstAndLastLine)
{
    EXPECT_EQ(listedDatabases(GetParam().output), GetParam().names);
}

// The prompt with the command typed after it, as the console shows it before the output. It stands
// ahead of the first line and must not be taken for a name.
const std::string echo = "C:\\work>pilot-xfer -p COM1 -l\n";

// Spaces around a name are taken off, but a tab belongs to it. A name may itself look like the end
// line, so the search cannot stop at the first line that begins with "List complete": only the
// last one, in its full form, ends the names.
INSTANTIATE_TEST_SUITE_P(Lists, ListOutput, testing::Values(
    ListCase{"RAM", echo + "Listening for incoming connection on COM1... connected!\n\n"
                           "   Reading list of databases in RAM...\n   MemoDB\n   AddressDB\n\n"
                           "   List complete. 2 files found.\n",
             {"MemoDB", "AddressDB"}},
    ListCase{"RAM and ROM", echo + "   Reading list of databases in RAM and ROM...\n   MemoDB\n   Graffiti ShortCuts\n"
                                   "   List complete. 2 files found.",
             {"MemoDB", "Graffiti ShortCuts"}},
    ListCase{"blanks around names and blank lines among them",
             "   Reading list of databases in RAM...\n     Saved Preferences   \n\n   \n\tTabbed\n   List complete. 2 files found.",
             {"Saved Preferences", "\tTabbed"}},
    // The console gives back what pilot-xfer wrote in the OEM code page as Unicode, here UTF-8.
    ListCase{"non-ASCII names", "   Reading list of databases in RAM...\n   Adressen M\xC3\xBCller\n"
                                "   \xE3\x83\xA1\xE3\x83\xA2\n   List complete. 2 files found.",
             {"Adressen M\xC3\xBCller", "\xE3\x83\xA1\xE3\x83\xA2"}},
    ListCase{"an empty list", "   Reading list of databases in RAM...\n\n   List complete. 0 files found.", {}},
    ListCase{"a List that failed half way", "   Reading list of databases in RAM...\n   MemoDB\n"
                                            "Connection broken - Exiting.", {}},
    ListCase{"a List that never reached the organizer", echo + "   Unable to bind to port: COM1", {}},
    ListCase{"output of another transfer", echo + "   [+][1   ][DATA] Backing up 'MemoDB', 1234 bytes, 2 KiB...\n"
                                                  "   RAM backup complete. 1 files backed up, 0 skipped, 0 files failed.",
             {}},
    ListCase{"a line that only starts like the end is a name",
             "   Reading list of databases in RAM...\n   List completely\n   List complete. 1 files found.",
             {"List completely"}},
    ListCase{"names that start with the end line",
             "   Reading list of databases in RAM...\n   List complete.\n   List complete. Backup\n"
             "   List complete. 2 files found, 1 kept\n   List complete. 2 files found.\n",
             {"List complete.", "List complete. Backup", "List complete. 2 files found, 1 kept"}}));

// A List that ended with status 0 on the given port. The time comes from the fake transfer, and
// the headings below show it as 09:07; tests that need another time set it themselves.
EndedTransfer listOn(int port, const std::string& output)
{
    EndedTransfer transfer = endedTransfer(text::caption::List, 0, output);
    transfer.start.port = port;
    return transfer;
}

const std::string twoListed = "   Reading list of databases in RAM...\n   MemoDB\n   Saved Preferences\n"
                              "   List complete. 2 files found.";

// What was listed is taken by the transfer's caption, not by its text: the Backup here prints a
// whole List and must still change nothing.
TEST(ListedDatabases, AreTheNewestListsOnAnyPortAndNoOtherTransfers)
{
    ListedDatabases listed;
    EXPECT_FALSE(listed.newest());
    listed.transferEnded(listOn(3, twoListed));
    listed.transferEnded(endedTransfer(text::caption::Backup, 0, twoListed + "\n   Reading list of databases in RAM..."));
    ASSERT_TRUE(listed.newest());
    EXPECT_EQ(listed.newest()->names, (Names{"MemoDB", "Saved Preferences"}));
    EXPECT_EQ(listed.newest()->port, 3);

    // A later List replaces the earlier one even from another port and even when it is empty. An
    // organizer without databases is an answer, not a failure.
    listed.transferEnded(listOn(12, "   Reading list of databases in RAM...\n\n   List complete. 0 files found."));
    ASSERT_TRUE(listed.newest());
    EXPECT_TRUE(listed.newest()->names.empty()) << "a whole List that printed no names still is the newest";
    EXPECT_EQ(listed.newest()->port, 12);
}

// Takes the transfer by value and gives back the changed copy, so a case can be made in one
// expression from a List that went well.
EndedTransfer endingAs(EndedTransfer transfer, TransferEnding ending, unsigned long status, bool scrolledOut = false)
{
    transfer.ending = ending;
    transfer.status = status;
    transfer.startScrolledOut = scrolledOut;
    return transfer;
}

// A List that must not count as whole, whatever its text looks like.
struct UnfinishedCase {
    const char* what;
    EndedTransfer transfer;
};

void PrintTo(const UnfinishedCase& c, std::ostream* out) { *out << c.what; }

class UnfinishedList : public testing::TestWithParam<UnfinishedCase> {};

// The older List's names stay, and the heading says why they are not the newer one's.
TEST_P(UnfinishedList, LeavesTheWholeOneBeforeItAndIsToldInTheHeading)
{
    ListedDatabases listed;
    EndedTransfer whole = listOn(1, twoListed);
    // The two start times differ, so the heading shows which List each of them was taken from.
    whole.startedAt = {2026, 12, 5, 21, 4, 0};
    listed.transferEnded(whole);
    EndedTransfer unfinished = GetParam().transfer;
    unfinished.startedAt = {2026, 12, 5, 21, 7, 0};
    listed.transferEnded(unfinished);
    ASSERT_TRUE(listed.newest());
    EXPECT_EQ(listed.newest()->names, (Names{"MemoDB", "Saved Preferences"}));
    // The same judgement asked directly; the heading below is what the user gets to see of it.
    EXPECT_FALSE(wholeList(unfinished));
    // Both Lists ran on COM1, so the port is told once. With different ports the older List's port
    // is named too.
    EXPECT_EQ(choiceHeading(listed), "The List on COM1 at 21:07 did not finish; these are from 21:04.");
}

// A List stopped after its first name: it has the start line but no end line.
const std::string cutAfterOne = "   Reading list of databases in RAM...\n   MemoDB\n^C";

// A whole List needs a normal exit, status 0, its first lines still in the console and both of its
// marking lines. Several cases carry the complete text of twoListed and fail on the ending or the
// status alone; the last one ended with status 0 and fails on its text alone.
INSTANTIATE_TEST_SUITE_P(Lists, UnfinishedList, testing::Values(
    UnfinishedCase{"cut by Ctrl+C", endingAs(listOn(1, echo + cutAfterOne), TransferEnding::StoppedWithCtrlC, 0)},
    UnfinishedCase{"cut by Ctrl+C after its end line",
                   endingAs(listOn(1, echo + twoListed), TransferEnding::StoppedWithCtrlC, 0)},
    UnfinishedCase{"cut by Ctrl+Break", endingAs(listOn(1, echo + cutAfterOne), TransferEnding::StoppedWithCtrlBreak, 7)},
    UnfinishedCase{"its console closed", endingAs(listOn(1, echo + twoListed), TransferEnding::ConsoleClosed, 0)},
    UnfinishedCase{"pilot-xfer not found",
                   endingAs(listOn(1, echo + "'pilot-xfer' is not recognized as an internal or external command,"),
                            TransferEnding::Exited, 9009)},
    UnfinishedCase{"pilot-xfer failed after its end line", endingAs(listOn(1, echo + twoListed), TransferEnding::Exited, 1)},
    UnfinishedCase{"its first lines scrolled out",
                   endingAs(listOn(1, "   Saved Preferences\n   List complete. 2 files found."), TransferEnding::Exited, 0, true)},
    UnfinishedCase{"broken off", listOn(1, echo + "   Reading list of databases in RAM...\n   MemoDB\nConnection broken")}));

// The unfinished state lasts only until the next whole List, which clears it and takes the place
// of the older names.
TEST(ListedDatabases, AWholeListAfterOneThatDidNotFinishIsTheNewestAgain)
{
    ListedDatabases listed;
    listed.transferEnded(listOn(1, twoListed));
    EndedTransfer cut = endingAs(listOn(7, cutAfterOne), TransferEnding::StoppedWithCtrlC, 0);
    cut.startedAt = {2026, 12, 5, 21, 7, 0};
    listed.transferEnded(cut);
    // The ports differ here, so the older List is told with its own port as well.
    EXPECT_EQ(choiceHeading(listed), "The List on COM7 at 21:07 did not finish; these are from COM1 at 09:07.");
    listed.transferEnded(listOn(7, "   Reading list of databases in RAM...\n   ToDoDB\n   List complete. 1 files found."));
    EXPECT_FALSE(listed.unfinished());
    EXPECT_EQ(choiceHeading(listed), "Listed on COM7 at 09:07: 1 database");
}

// A List's start and duration and the heading they make; the time shown is that of its end.
struct HeadingCase {
    ClockTime started;
    std::uint64_t durationMs;
    std::string output;
    const char* heading;
};

class Heading : public testing::TestWithParam<HeadingCase> {};

TEST_P(Heading, SaysWhereWhenAndHowMany)
{
    ListedDatabases listed;
    EndedTransfer transfer = listOn(1, GetParam().output);
    transfer.startedAt = GetParam().started;
    transfer.durationMs = GetParam().durationMs;
    listed.transferEnded(transfer);
    ASSERT_TRUE(listed.newest());
    EXPECT_EQ(listingHeading(*listed.newest()), GetParam().heading);
}

// 21:03:50 and 12 seconds make 21:04:02, shown as 21:04. 23:59:30 and 45 seconds pass midnight, so
// the hour starts again at 00:00. The seconds are cut off, not rounded.
INSTANTIATE_TEST_SUITE_P(Lists, Heading, testing::Values(
    HeadingCase{{2026, 12, 5, 21, 3, 50}, 12000, twoListed, "Listed on COM1 at 21:04: 2 databases"},
    HeadingCase{{2026, 12, 5, 9, 7, 3}, 0,
                "   Reading list of databases in RAM...\n   MemoDB\n   List complete. 1 files found.",
                "Listed on COM1 at 09:07: 1 database"},
    HeadingCase{{2026, 12, 31, 23, 59, 30}, 45000, "   Reading list of databases in RAM...\n   List complete. 0 files found.",
                "Listed on COM1 at 00:00: 0 databases"}));

// A field's text and the names it stands for, with the quotes taken off.
struct SplitCase {
    const char* text;
    Names names;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, IsAtBlanksOutsideQuotes)
{
    EXPECT_EQ(splitNames(GetParam().text), GetParam().names);
}

// Blanks in a row make no empty names, but a pair of quotes with nothing inside does. A quote left
// open runs to the end of the text, since that is what a field holds while a name is being typed.
INSTANTIATE_TEST_SUITE_P(Names, Split, testing::Values(
    SplitCase{"", {}},
    SplitCase{"   ", {}},
    SplitCase{"MemoDB", {"MemoDB"}},
    SplitCase{"  MemoDB   AddressDB ", {"MemoDB", "AddressDB"}},
    SplitCase{"MemoDB \"Saved Preferences\" ToDoDB", {"MemoDB", "Saved Preferences", "ToDoDB"}},
    SplitCase{"\"\" x", {"", "x"}},
    SplitCase{"\"Graffiti ShortCuts", {"Graffiti ShortCuts"}}));

// The caret and the start are both counted in bytes from the beginning of the text.
struct CaretCase {
    const char* text;
    std::size_t caret;
    std::size_t start;
    const char* name;
};

class Caret : public testing::TestWithParam<CaretCase> {};

// Only what stands before the caret counts. The start is the place of the name's first letter,
// behind an opening quote if there is one.
TEST_P(Caret, NameIsAfterTheLastBlankOutsideQuotes)
{
    const NameAtCaret got = nameAtCaret(GetParam().text, GetParam().caret);
    EXPECT_EQ(got.start, GetParam().start);
    EXPECT_EQ(got.name, GetParam().name);
}

// In the sixth case the quote stands at 6, so the name starts at 7 and the blank inside it does
// not split it. A caret of 99 in a text of 6 is taken as its end.
INSTANTIATE_TEST_SUITE_P(Names, Caret, testing::Values(
    CaretCase{"", 0, 0, ""},
    CaretCase{"C:\\a", 4, 0, "C:\\a"},
    CaretCase{"C:\\a.prc C:\\b", 13, 9, "C:\\b"},
    CaretCase{"C:\\a.prc C:\\b", 8, 0, "C:\\a.prc"},
    CaretCase{"a.prc ", 6, 6, ""},
    CaretCase{"a.prc \"C:\\My Fi", 15, 7, "C:\\My Fi"},
    CaretCase{"\"C:\\My Files\\a.prc\" su", 22, 20, "su"},
    CaretCase{"%CD%\\x", 99, 0, "%CD%\\x"}));

// The typed text in its parts: the names before the one being typed, its folder as typed, the same
// folder as it will be read, and the beginning of the entry's name.
struct TypedNameCase {
    TextField field;
    const char* typed;
    const char* before;
    const char* typedFolder;
    const char* folder;
    const char* rest;
};

class TypedPath : public testing::TestWithParam<TypedNameCase> {};

TEST_P(TypedPath, IsReadAsTheRuntimeReadsIt)
{
    const TypedName got = typedName(GetParam().field, GetParam().typed, true);
    EXPECT_EQ(got.before, GetParam().before);
    EXPECT_EQ(got.typedFolder, GetParam().typedFolder);
    EXPECT_EQ(got.folder, GetParam().folder);
    EXPECT_EQ(got.rest, GetParam().rest);
}

// FNAME holds several names and splits at blanks outside quotes; BDIR is one path, so its blanks
// need no quotes. Reading the folder takes the quotes off but leaves variables as typed: "%DOCS%\"
// stays so in both forms.
INSTANTIATE_TEST_SUITE_P(Names, TypedPath, testing::Values(
    TypedNameCase{TextField::FNAME, "", "", "", "", ""},
    TypedNameCase{TextField::FNAME, "a.prc C:\\w\\m", "a.prc ", "C:\\w\\", "C:\\w\\", "m"},
    TypedNameCase{TextField::FNAME, "a.prc \"C:\\My Files\\x", "a.prc ", "\"C:\\My Files\\", "C:\\My Files\\", "x"},
    TypedNameCase{TextField::FNAME, "C:\\a%\"OS%b\"\\c", "", "C:\\a%\"OS%b\"\\", "C:\\a%OS%b\\", "c"},
    TypedNameCase{TextField::FNAME, "%DOCS%\\", "", "%DOCS%\\", "%DOCS%\\", ""},
    TypedNameCase{TextField::BDIR, "C:\\My Files\\Pa", "", "C:\\My Files\\", "C:\\My Files\\", "Pa"},
    TypedNameCase{TextField::BDIR, "C:\\My", "", "C:\\", "C:\\", "My"}));

// The entries are what could be completed, the offered texts what must be proposed for the whole
// field. Database names are no paths, so their cases turn isPath off.
struct CompletionCase {
    TextField field;
    const char* typed;
    Names entries;
    Names offered;
    bool isPath = true;
};

void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.typed; }

class Completion : public testing::TestWithParam<CompletionCase> {
protected:
    Completion()
    {
        // OS and DOCS are set, so a name that holds %OS% must be written in a way that keeps it
        // from being replaced. NOPE and NOT SET are not set, and their percent signs need no such
        // care.
        rig.shell.environment = {{"OS", "Windows_NT"}, {"DOCS", "C:\\Docs"}};
    }

    FormRig rig;
};

// Every text offered gives pilot-xfer, for the name completed, what the folder typed reads as
// followed by the entry: the fixed texts say how it is written, and the round trip that it reaches
// pilot-xfer so.
TEST_P(Completion, OffersTheWholeTextWithTheNameWrittenToReachPilotXferAsItIs)
{
    const auto& c = GetParam();
    const Names offered = completedNames(rig.form, c.field, c.typed, c.entries, c.isPath);
    EXPECT_EQ(offered, c.offered);
    const TypedName typed = typedName(c.field, c.typed, c.isPath);
    // The names already complete before the one being typed; a completion must add exactly one to
    // them.
    const Names before = receivedNames(rig.form, c.field, typed.before);
    for (const std::string& text : offered) {
        const Names received = receivedNames(rig.form, c.field, text);
        // Stops the case here if the count is off, since the comparison below reads as many
        // received names as there are before. A quote closed in the wrong place would join two
        // names or split one.
        ASSERT_EQ(received.size(), before.size() + 1) << text;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), received.begin())) << text;
    }
}

// Letter case and blanks are mixed, so one beginning such as "me" finds both a plain name and one
// that needs quotes.
const Names listedNames{"MemoDB", "memo pad", "AddressDB", "Saved Preferences"};

// Letter case is ignored in finding entries, and the text offered takes the entry's own letters.
// The quote opens behind what was typed, as in memo" pad". A backslash before a quote is doubled,
// or the runtime would read the quote as part of the name. In %"OS%b" the quote stands between the
// percent signs, so the variable looked up is no longer OS.
INSTANTIATE_TEST_SUITE_P(Names, Completion, testing::Values(
    CompletionCase{TextField::DBNAME, "Me", listedNames, {"MemoDB", "memo\" pad\""}, false},
    CompletionCase{TextField::DBNAME, "AddressDB me", listedNames, {"AddressDB MemoDB", "AddressDB memo\" pad\""}, false},
    CompletionCase{TextField::DBNAME, "AddressDB \"me", listedNames, {"AddressDB \"MemoDB\"", "AddressDB \"memo pad\""},
                   false},
    CompletionCase{TextField::DBNAME, "\"Saved", listedNames, {"\"Saved Preferences\""}, false},
    CompletionCase{TextField::DBNAME, "AddressDB ", listedNames,
                   {"AddressDB MemoDB", "AddressDB \"memo pad\"", "AddressDB AddressDB", "AddressDB \"Saved Preferences\""},
                   false},
    CompletionCase{TextField::DBNAME, "X", listedNames, {}, false},
    // A name that ends with a backslash would end the text with one, which the field's rule takes
    // off, and no quote can come before what is typed of it.
    CompletionCase{TextField::DBNAME, "sa", {"say \"hi\" now", "safe\\"}, {"say\" \\\"hi\\\" now\""}, false},
    CompletionCase{TextField::DBNAME, "", {"safe\\"}, {"\"safe\\\\\""}, false},
    CompletionCase{TextField::DBNAME, "%", {"%OS%", "%NOT SET%"}, {"%\"OS%\"", "%NOT\" SET%\""}, false},
    CompletionCase{TextField::DBNAME, "", {"line\nbreak", "ok"}, {"ok"}, false},
    CompletionCase{TextField::FNAME, "a.prc C:\\w\\my", {"my memo.pdb", "other.pdb", "My"},
                   {"a.prc C:\\w\\my\" memo.pdb\"", "a.prc C:\\w\\My"}},
    CompletionCase{TextField::FNAME, "\"C:\\My Files\\a", {"a b.pdb", "b.pdb"}, {"\"C:\\My Files\\a b.pdb\""}},
    CompletionCase{TextField::FNAME, "C:\\w9\\a", {"a%OS%b.pdb", "a%NOPE%b.pdb"},
                   {"C:\\w9\\a%\"OS%b.pdb\"", "C:\\w9\\a%NOPE%b.pdb"}},
    CompletionCase{TextField::FNAME, "C:\\w\\", {" lead.pdb"}, {"C:\\w\\\\\" lead.pdb\""}},
    CompletionCase{TextField::FNAME, "%DOCS%\\m", {"memo.pdb"}, {"%DOCS%\\memo.pdb"}},
    CompletionCase{TextField::BDIR, "C:\\My F", {"My Files", "My Data", "Other"}, {"C:\\My Files"}},
    CompletionCase{TextField::BDIR, "C:\\My Files\\", {"a b", "c"}, {"C:\\My Files\\a b", "C:\\My Files\\c"}},
    CompletionCase{TextField::BDIR, "C:\\w9\\a", {"a%OS%b"}, {"C:\\w9\\a%\"OS%b\""}},
    CompletionCase{TextField::BDIR, "", {"a", "b"}, {"a", "b"}}));

// The form's rig with choosers that answer as told and note what they were asked, and with the
// Lists seen so far.
struct ChooserRig : FormRig {
    FakeChoosers choosers;
    ListedDatabases listed;
};

TEST(ChooseDatabases, BeforeAnyListSaysSoAndChangesNothing)
{
    ChooserRig rig;
    rig.fields.setText(TextField::DBNAME, "MemoDB");
    // This Backup holds a List's text but is not one, so there is still nothing to choose from.
    rig.listed.transferEnded(endedTransfer(text::caption::Backup, 0, twoListed));
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    EXPECT_EQ(rig.msgBox.shown, Names{text::pressListFirst});
    // No choice noted means the dialog was not opened: the message takes its place.
    EXPECT_TRUE(rig.choosers.databaseChoices.empty());
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB");
}

TEST(ChooseDatabases, WhenNoListWasWholeSaysTheLastDidNotFinishAndChangesNothing)
{
    ChooserRig rig;
    rig.fields.setText(TextField::DBNAME, "MemoDB");
    // The text is whole, but the List was stopped, so its names must not be offered.
    EndedTransfer cut = endingAs(listOn(3, twoListed), TransferEnding::StoppedWithCtrlC, 0);
    cut.startedAt = {2026, 12, 5, 21, 6, 30};
    rig.listed.transferEnded(cut);
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    EXPECT_EQ(rig.msgBox.shown, Names{"The List on COM3 at 21:06 did not finish. Press List again: the names to choose "
                                      "from are those the organizer listed."});
    EXPECT_TRUE(rig.choosers.databaseChoices.empty());
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB");
}

// An unfinished List must not take away the choice: the dialog opens with the older names, and
// only its heading tells of the failure.
TEST(ChooseDatabases, OffersTheWholeListAfterOneThatDidNotFinish)
{
    ChooserRig rig;
    rig.listed.transferEnded(listOn(1, twoListed));
    rig.listed.transferEnded(endingAs(listOn(1, cutAfterOne), TransferEnding::StoppedWithCtrlC, 0));
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    ASSERT_EQ(rig.choosers.databaseChoices.size(), 1u);
    EXPECT_EQ(rig.choosers.databaseChoices[0].names, (Names{"MemoDB", "Saved Preferences"}));
    EXPECT_EQ(rig.choosers.databaseChoices[0].heading, "The List on COM1 at 09:07 did not finish; these are from 09:07.");
}

// The positions are those in the list offered. A choice of nothing is an empty vector, while a
// cancel is no vector at all; the two must stay apart, since the first empties the field.
struct DatabaseCase {
    const char* what;
    const char* typed;
    std::vector<std::size_t> preselected;
    std::optional<std::vector<std::size_t>> chosen;
    const char* field;
};

void PrintTo(const DatabaseCase& c, std::ostream* out) { *out << c.what; }

class ChooseDatabasesAfterAList : public testing::TestWithParam<DatabaseCase> {};

TEST_P(ChooseDatabasesAfterAList, PreselectsWhatIsTypedAndWritesWhatIsChosen)
{
    ChooserRig rig;
    rig.listed.transferEnded(listOn(1, "   Reading list of databases in RAM...\n   MemoDB\n   Saved Preferences\n"
                                       "   AddressDB\n   List complete. 3 files found."));
    rig.fields.setText(TextField::DBNAME, GetParam().typed);
    // Set before the call, because the fake dialog answers at once with it.
    rig.choosers.databases = GetParam().chosen;
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    ASSERT_EQ(rig.choosers.databaseChoices.size(), 1u);
    const DatabaseChoice& offered = rig.choosers.databaseChoices[0];
    EXPECT_EQ(offered.names, (Names{"MemoDB", "Saved Preferences", "AddressDB"}));
    // Compares only the beginning, so the heading may go on behind the count.
    EXPECT_EQ(offered.heading.rfind("Listed on COM1 at 09:07: 3 databases", 0), 0u) << offered.heading;
    EXPECT_EQ(offered.selected, GetParam().preselected);
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), GetParam().field);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// The preselection follows the list, not the field: "AddressDB" is typed first, yet the positions
// are 1 and 2. "junk" is not listed, so it is not preselected and is gone from the field after a
// choice. A cancel leaves even the double blank in "MemoDB  x".
INSTANTIATE_TEST_SUITE_P(Choosers, ChooseDatabasesAfterAList, testing::Values(
    DatabaseCase{"nothing typed, two chosen", "", {}, std::vector<std::size_t>{0, 1}, "MemoDB \"Saved Preferences\""},
    DatabaseCase{"typed names preselected in the list's order", "AddressDB junk \"Saved Preferences\"", {1, 2},
                 std::vector<std::size_t>{2}, "AddressDB"},
    DatabaseCase{"a name typed in other letters is another name", "memodb", {}, std::vector<std::size_t>{0},
                 "MemoDB"},
    DatabaseCase{"none chosen empties the field", "MemoDB", {0}, std::vector<std::size_t>{}, ""},
    DatabaseCase{"cancel changes nothing", "MemoDB  x", {0}, std::nullopt, "MemoDB  x"}));

// The folder typed, the one chosen if any, the folder the dialog must start in, and the field's
// text afterwards.
struct FolderCase {
    const char* what;
    const char* typed;
    std::optional<std::string> chosen;
    const char* startIn;
    const char* field;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

class ChooseDirectory : public testing::TestWithParam<FolderCase> {};

TEST_P(ChooseDirectory, StartsInTheFieldsFolderAndReplacesItsText)
{
    ChooserRig rig;
    rig.shell.environment["BACKUPS"] = "D:\\Backups";
    // The folders that exist for the fake; a field that names any other one must not be used as
    // the start.
    rig.choosers.folders = {"D:\\Pilot", "D:\\Backups\\Palm"};
    rig.fields.setText(TextField::BDIR, GetParam().typed);
    rig.choosers.folder = GetParam().chosen;
    ::chooseDirectory(rig.form, rig.choosers);
    EXPECT_EQ(rig.choosers.startedIn, Names{GetParam().startIn});
    EXPECT_EQ(rig.fields.text(TextField::BDIR), GetParam().field);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// Blanks around the path and a backslash at its end are taken off and a variable is replaced, but
// just to find the start. A missing folder or an empty field falls back to C:\work. The chosen
// path is written without quotes even if it holds a blank.
INSTANTIATE_TEST_SUITE_P(Choosers, ChooseDirectory, testing::Values(
    FolderCase{"an existing folder", " D:\\Pilot ", std::string("E:\\New Folder"), "D:\\Pilot", "E:\\New Folder"},
    FolderCase{"a variable in the folder", "%BACKUPS%\\Palm", std::string("E:\\x"), "D:\\Backups\\Palm", "E:\\x"},
    FolderCase{"a folder that does not exist", "D:\\Gone", std::string("E:\\x"), "C:\\work", "E:\\x"},
    FolderCase{"an empty field", "", std::string("E:\\x"), "C:\\work", "E:\\x"},
    FolderCase{"cancel changes nothing", "D:\\Pilot\\", std::nullopt, "D:\\Pilot", "D:\\Pilot\\"}));

// The start comes from the directory field, not from the file names, and the chosen files replace
// "old.prc" in the order the dialog gave them.
TEST(ChooseFiles, OffersTheTwoFiltersInTheDirectorysFolderAndWritesWhatADropWould)
{
    ChooserRig rig;
    rig.choosers.folders = {"D:\\Pilot"};
    rig.fields.setText(TextField::BDIR, "D:\\Pilot");
    rig.fields.setText(TextField::FNAME, "old.prc");
    rig.choosers.files = Names{"D:\\Pilot\\b.pdb", "D:\\My Files\\a.prc"};
    chooseFiles(rig.form, rig.choosers);
    ASSERT_EQ(rig.choosers.fileChoices.size(), 1u);
    EXPECT_EQ(rig.choosers.fileChoices[0].filter,
              "Organizer files (*.prc;*.pdb;*.pqa)|*.prc;*.pdb;*.pqa|All files (*.*)|*.*");
    EXPECT_EQ(rig.choosers.fileChoices[0].filterIndex, 1);
    EXPECT_EQ(rig.choosers.startedIn, Names{"D:\\Pilot"});
    // The same files dropped on a fresh form. Comparing the two fields ties the dialog to the
    // drop, and the fixed text below keeps both from going wrong together.
    ChooserRig dropRig;
    dropFiles(dropRig.form, DropTarget::FileNames, {{"D:\\Pilot\\b.pdb", false}, {"D:\\My Files\\a.prc", false}});
    const std::string dropped = dropRig.fields.text(TextField::FNAME);
    EXPECT_EQ(rig.fields.text(TextField::FNAME), dropped);
    EXPECT_EQ(dropped, "D:\\Pilot\\b.pdb \"D:\\My Files\\a.prc\"");

    // Without an answer the fake stands for a cancelled dialog.
    rig.choosers.files.reset();
    chooseFiles(rig.form, rig.choosers);
    EXPECT_EQ(rig.fields.text(TextField::FNAME), dropped) << "a cancel changed the field";
}

// Every name a List can print, or a dialog or a drop give, that a command line can carry: each
// must reach pilot-xfer as one argument, exactly, through line 2, cmd and the C runtime's split.
const Names hardNames{"my memo.pdb",
                      "say \"hi\" now",
                      "a\"b",
                      "x y\\",
                      "%PATH%",
                      "C:\\w9\\a%OS%b.pdb",
                      "a%OS%b %PATH% c%",
                      "100%",
                      "50%off%",
                      "%CD%",
                      "%PILOTRATE%",
                      "%%",
                      "%1x%",
                      "%OS:~0,3%",
                      "!OS!",
                      "^&|<>!",
                      "a ^ b & c | d > e < f",
                      "\"",
                      "\\",
                      "a\\\\b\\",
                      "\\\"x\\\"",
                      "\"in quotes\"",
                      "\"open",
                      "tab\there",
                      "Adressen M\xC3\xBC" "ller",
                      "\xE3\x83\xA1\xE3\x83\xA2 pad"};

// The names after the flag as pilot-xfer gets them, read by the checker's own reading of cmd and of
// the C runtime, apart from Dovra's.
Names sentNames(const FormRig& rig, std::size_t flagAt)
{
    EXPECT_EQ(rig.shell.events.size(), 4u);
    // The check above does not end the function, so this keeps front() from being called on an
    // empty list.
    if (rig.shell.events.empty()) return {};
    const std::string& content = rig.shell.events.front().text;
    EXPECT_EQ(commandFileFault(content), "");
    // The command is the second line of the file, without its line end. In "a\r\nbc\r\n", 7 bytes
    // long, the line starts at 3 and takes 7 - 3 - 2 = 2 bytes, "bc".
    const std::size_t start = content.find("\r\n") + 2;
    const std::string line = content.substr(start, content.size() - start - 2);
    // The order is that of a real run: cmd reads the line first, with its percent signs and
    // carets, and the runtime then splits what is left.
    const Names arguments = runtimeArguments(lineAsRead(line));
    // With too few arguments the iterator below would start past the end.
    if (arguments.size() < flagAt + 1) return {};
    // With the flag at 3, behind pilot-xfer, -p and the port, the names start at 4.
    return Names(arguments.begin() + static_cast<std::ptrdiff_t>(flagAt) + 1, arguments.end());
}

struct HardRig : ChooserRig {
    HardRig()
    {
        // OS and PATH are set because the hard names hold them. PATH's value has a blank and an
        // ampersand, so a reference that was replaced after all would show in the arguments at
        // once.
        shell.environment = {{"OS", "Windows_NT"}, {"PATH", "C:\\Windows;C:\\Tools & more"}};
    }
};

// The text of a whole List, with an end line whose count fits the names. Without the right frame
// the names would not be taken at all.
std::string listing(const Names& names)
{
    std::string output = "   Reading list of databases in RAM...\n";
    for (const std::string& name : names) output += "   " + name + "\n";
    return output + "   List complete. " + std::to_string(names.size()) + " files found.\n";
}

// A way of choosing names, and the transfer that sends the field it fills.
struct Way {
    // Where onePath is set, the way fills the directory field and takes the first name alone.
    const char* what;
    std::function<void(HardRig&, const Names&)> choose;
    void (*click)(Form&, int16_t);
    bool onePath;
};

// The suites below pick a way by its place here: 0 to 2 take lists of names, 3 and 4 a single
// path. A way added or moved changes what they run.
const Way ways[] = {
    {"the chooser of databases, then Fetch",
     [](HardRig& rig, const Names& names) {
         rig.listed.transferEnded(listOn(1, listing(names)));
         std::vector<std::size_t> all(names.size());
         // Chooses all positions, in the order listed.
         for (std::size_t at = 0; at < all.size(); ++at) all[at] = at;
         rig.choosers.databases = all;
         chooseDatabases(rig.form, rig.choosers, rig.listed);
     },
     Fetch_Click, false},
    {"the file dialog, then Install",
     [](HardRig& rig, const Names& names) {
         rig.choosers.files = names;
         chooseFiles(rig.form, rig.choosers);
     },
     Install_Click, false},
    {"files dropped, then Merge",
     [](HardRig& rig, const Names& names) {
         std::vector<DroppedItem> items;
         // The false marks a file and not a folder, which is what the file names field takes.
         for (const std::string& name : names) items.push_back({name, false});
         dropFiles(rig.form, DropTarget::FileNames, items);
     },
     Merge_Click, false},
    {"the folder dialog, then Backup",
     [](HardRig& rig, const Names& names) {
         rig.choosers.folder = names.front();
         ::chooseDirectory(rig.form, rig.choosers);
     },
     Backup_Click, true},
    {"a folder dropped, then Restore",
     [](HardRig& rig, const Names& names) { dropFiles(rig.form, DropTarget::Directory, {{names.front(), true}}); },
     Restore_Click, true},
};

// The place of a way in the table above, and one name to send through it.
class ChosenNames : public testing::TestWithParam<std::tuple<std::size_t, std::string>> {};

// Each name goes the whole way: chosen, written to the field, put in the command file by the
// click, and read back from there by sentNames.
TEST_P(ChosenNames, ReachPilotXferEachAsOneArgumentExactly)
{
    const Way& way = ways[std::get<0>(GetParam())];
    const std::string& name = std::get<1>(GetParam());
    HardRig rig;
    way.choose(rig, {name});
    // The message's text is read only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    way.click(rig.form, 0);
    ASSERT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    EXPECT_EQ(sentNames(rig, 3), Names{name}) << way.what << ": " << rig.fields.text(way.onePath ? TextField::BDIR : TextField::FNAME);
}

INSTANTIATE_TEST_SUITE_P(Lists, ChosenNames, testing::Combine(testing::Values(0u, 1u, 2u), testing::ValuesIn(hardNames)));
// Kept apart from the suite above because these two ways carry one path; the test that sends all
// names together leaves them out.
INSTANTIATE_TEST_SUITE_P(OnePath, ChosenNames, testing::Combine(testing::Values(3u, 4u), testing::ValuesIn(hardNames)));

class AllChosenNames : public testing::TestWithParam<std::size_t> {};

// Side by side, a percent sign at the end of one name and one in the next would make a reference of
// what stands between them.
TEST_P(AllChosenNames, ReachPilotXferTogetherInTheirOrder)
{
    // The same names as before, now all in one field, where a wrong quote or percent sign in one
    // of them can spoil its neighbours.
    const Way& way = ways[GetParam()];
    HardRig rig;
    way.choose(rig, hardNames);
    ASSERT_TRUE(rig.msgBox.shown.empty()) << rig.msgBox.shown.front();
    way.click(rig.form, 0);
    EXPECT_EQ(sentNames(rig, 3), hardNames) << way.what;
    HardRig across;
    // "C:\%A" and "B%.prc" next to each other hold %A B% between them. With this variable set, a
    // text that did not break the reference would arrive with "y" in it.
    across.shell.environment["A B"] = "y";
    const Names acrossNames{"C:\\%A", "B%.prc", "%OS%", "ends\\"};
    way.choose(across, acrossNames);
    way.click(across.form, 0);
    EXPECT_EQ(sentNames(across, 3), acrossNames) << way.what;
}

INSTANTIATE_TEST_SUITE_P(Lists, AllChosenNames, testing::Values(0u, 1u, 2u));

TEST(ChosenNames, ThatNoCommandLineCanCarryAreLeftOutNamingThem)
{
    HardRig rig;
    // Both X and "X are set, so putting a quote behind the first percent sign only makes another
    // reference that is replaced. That leaves no way to write %X%.
    rig.shell.environment["X"] = "1";
    rig.shell.environment["\"X"] = "2";
    // The length is given because the text would otherwise end at its zero byte. "ok" stands here
    // twice and must be written once.
    const Names names{"ok", std::string("nul\0byte", 8), "line\nbreak", "car\rriage", "ctrl\x1az", "%X%", "ok", "b"};
    const ChosenText chosen = chosenText(rig.form, TextField::DBNAME, names);
    EXPECT_EQ(chosen.text, "ok b");
    // The names left out come back unchanged and in their order, so a message can name them.
    EXPECT_EQ(chosen.leftOut, (Names{names[1], names[2], names[3], names[4], "%X%"}));

    // Side by side the names make a reference however their signs are broken: those with a sign go.
    rig.shell.environment[" b "] = "1";
    // Writing a pair of quotes behind "a%" would turn the text between the signs into this name,
    // so it is set as well.
    rig.shell.environment["\"\" b "] = "2";
    const ChosenText across = chosenText(rig.form, TextField::DBNAME, {"a%", "b", "%c"});
    EXPECT_EQ(across.text, "b");
    EXPECT_EQ(across.leftOut, (Names{"a%", "%c"}));

    // One name that can be carried and one that cannot: the file dialog then leaves the field as
    // it was, not even writing the good one.
    rig.choosers.files = Names{"C:\\a.prc", "C:\\x\ny.prc"};
    rig.fields.setText(TextField::FNAME, "old.prc");
    chooseFiles(rig.form, rig.choosers);
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "old.prc");
    EXPECT_EQ(rig.msgBox.shown,
              Names{"\"C:\\x\ny.prc\" cannot be given to pilot-xfer as it is: no command line can carry it. Please "
                    "rename it and try again."});
}

// Unlike the file dialog, this chooser writes the names that can be carried and tells of the one
// left out.
TEST(ChooseDatabases, LeavesOutWhatNoCommandLineCarriesAndChoosesADuplicateOnce)
{
    HardRig rig;
    // The literal is split because a hex escape takes in all hex digits that follow, and D and B
    // are two of them.
    rig.listed.transferEnded(listOn(1, listing({"MemoDB", "Memo\x1a" "DB", "MemoDB", "a b"})));
    rig.choosers.databases = std::vector<std::size_t>{0, 1, 2, 3};
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB \"a b\"");
    EXPECT_EQ(rig.msgBox.shown, Names{fill(text::nameNotCarried, {{"name", "Memo\x1a" "DB"}})});

    // Cleared so that the second choice starts without the first one's message.
    rig.msgBox.shown.clear();
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    ASSERT_EQ(rig.choosers.databaseChoices.size(), 2u);
    // MemoDB is listed at 0 and 2, and its one mention in the field selects both. Position 1 was
    // left out of the field, so it is not selected.
    EXPECT_EQ(rig.choosers.databaseChoices[1].selected, (std::vector<std::size_t>{0, 2, 3}))
        << "the names in the field are preselected again, each where it is listed";
}

}  // namespace
