// The three "..." buttons without a window: what a List printed, the text a choice of names or
// files makes, the name a completion is for, and what each button's dialog puts in its field.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "choosers.h"
#include "fake_choosers.h"
#include "fake_log.h"
#include "form_rig.h"
#include "listed_databases.h"
#include "drops.h"
#include "messages.h"

namespace {

using Names = std::vector<std::string>;

struct ListCase {
    const char* what;
    std::string output;
    Names names;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.what; }

class ListOutput : public testing::TestWithParam<ListCase> {};

TEST_P(ListOutput, GivesTheNamesBetweenItsFirstAndLastLine)
{
    EXPECT_EQ(listedDatabases(GetParam().output), GetParam().names);
}

const std::string echo = "C:\\work>pilot-xfer -p COM1 -l\n";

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
             {"List completely"}}));

EndedTransfer listOn(int port, const std::string& output)
{
    EndedTransfer transfer = endedTransfer(text::caption::List, 0, output);
    transfer.start.port = port;
    return transfer;
}

const std::string twoListed = "   Reading list of databases in RAM...\n   MemoDB\n   Saved Preferences\n"
                              "   List complete. 2 files found.";

TEST(ListedDatabases, AreTheNewestListsOnAnyPortAndNoOtherTransfers)
{
    ListedDatabases listed;
    EXPECT_FALSE(listed.newest());
    listed.transferEnded(listOn(3, twoListed));
    listed.transferEnded(endedTransfer(text::caption::Backup, 0, twoListed + "\n   Reading list of databases in RAM..."));
    ASSERT_TRUE(listed.newest());
    EXPECT_EQ(listed.newest()->names, (Names{"MemoDB", "Saved Preferences"}));
    EXPECT_EQ(listed.newest()->port, 3);

    listed.transferEnded(listOn(12, "   Reading list of databases in RAM...\n\n   List complete. 0 files found."));
    ASSERT_TRUE(listed.newest());
    EXPECT_TRUE(listed.newest()->names.empty()) << "a whole List that printed no names still is the newest";
    EXPECT_EQ(listed.newest()->port, 12);
}

EndedTransfer endingAs(EndedTransfer transfer, TransferEnding ending, unsigned long status, bool scrolledOut = false)
{
    transfer.ending = ending;
    transfer.status = status;
    transfer.startScrolledOut = scrolledOut;
    return transfer;
}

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
    whole.startedAt = {2026, 12, 5, 21, 4, 0};
    listed.transferEnded(whole);
    EndedTransfer unfinished = GetParam().transfer;
    unfinished.startedAt = {2026, 12, 5, 21, 7, 0};
    listed.transferEnded(unfinished);
    ASSERT_TRUE(listed.newest());
    EXPECT_EQ(listed.newest()->names, (Names{"MemoDB", "Saved Preferences"}));
    EXPECT_FALSE(wholeList(unfinished));
    EXPECT_EQ(choiceHeading(listed), "The List on COM1 at 21:07 did not finish; these are from 21:04.");
}

const std::string cutAfterOne = "   Reading list of databases in RAM...\n   MemoDB\n^C";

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

TEST(ListedDatabases, AWholeListAfterOneThatDidNotFinishIsTheNewestAgain)
{
    ListedDatabases listed;
    listed.transferEnded(listOn(1, twoListed));
    EndedTransfer cut = endingAs(listOn(7, cutAfterOne), TransferEnding::StoppedWithCtrlC, 0);
    cut.startedAt = {2026, 12, 5, 21, 7, 0};
    listed.transferEnded(cut);
    EXPECT_EQ(choiceHeading(listed), "The List on COM7 at 21:07 did not finish; these are from COM1 at 09:07.");
    listed.transferEnded(listOn(7, "   Reading list of databases in RAM...\n   ToDoDB\n   List complete. 1 files found."));
    EXPECT_FALSE(listed.unfinished());
    EXPECT_EQ(choiceHeading(listed), "Listed on COM7 at 09:07: 1 database");
}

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

INSTANTIATE_TEST_SUITE_P(Lists, Heading, testing::Values(
    HeadingCase{{2026, 12, 5, 21, 3, 50}, 12000, twoListed, "Listed on COM1 at 21:04: 2 databases"},
    HeadingCase{{2026, 12, 5, 9, 7, 3}, 0,
                "   Reading list of databases in RAM...\n   MemoDB\n   List complete. 1 files found.",
                "Listed on COM1 at 09:07: 1 database"},
    HeadingCase{{2026, 12, 31, 23, 59, 30}, 45000, "   Reading list of databases in RAM...\n   List complete. 0 files found.",
                "Listed on COM1 at 00:00: 0 databases"}));

struct SplitCase {
    const char* text;
    Names names;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, IsAtBlanksOutsideQuotes)
{
    EXPECT_EQ(splitNames(GetParam().text), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Names, Split, testing::Values(
    SplitCase{"", {}},
    SplitCase{"   ", {}},
    SplitCase{"MemoDB", {"MemoDB"}},
    SplitCase{"  MemoDB   AddressDB ", {"MemoDB", "AddressDB"}},
    SplitCase{"MemoDB \"Saved Preferences\" ToDoDB", {"MemoDB", "Saved Preferences", "ToDoDB"}},
    SplitCase{"\"\" x", {"", "x"}},
    SplitCase{"\"Graffiti ShortCuts", {"Graffiti ShortCuts"}}));

// A choice of names, or of files through the drops' text, writes what splits back into them.
TEST(JoinedNames, QuoteEachNameWithABlankAndSplitBack)
{
    const Names names{"MemoDB", "Saved Preferences", "C:\\My Files\\b.pdb", "Adressen M\xC3\xBCller"};
    const std::string joined = joinedNames(names);
    EXPECT_EQ(joined, "MemoDB \"Saved Preferences\" \"C:\\My Files\\b.pdb\" \"Adressen M\xC3\xBCller\"");
    EXPECT_EQ(splitNames(joined), names);
    EXPECT_EQ(joinedNames({}), "");
}

struct CaretCase {
    const char* text;
    std::size_t caret;
    std::size_t start;
    const char* name;
};

class Caret : public testing::TestWithParam<CaretCase> {};

TEST_P(Caret, NameIsAfterTheLastBlankOutsideQuotes)
{
    const NameAtCaret got = nameAtCaret(GetParam().text, GetParam().caret);
    EXPECT_EQ(got.start, GetParam().start);
    EXPECT_EQ(got.name, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, Caret, testing::Values(
    CaretCase{"", 0, 0, ""},
    CaretCase{"C:\\a", 4, 0, "C:\\a"},
    CaretCase{"C:\\a.prc C:\\b", 13, 9, "C:\\b"},
    CaretCase{"C:\\a.prc C:\\b", 8, 0, "C:\\a.prc"},
    CaretCase{"a.prc ", 6, 6, ""},
    CaretCase{"a.prc \"C:\\My Fi", 15, 7, "C:\\My Fi"},
    CaretCase{"\"C:\\My Files\\a.prc\" su", 22, 20, "su"},
    CaretCase{"%CD%\\x", 99, 0, "%CD%\\x"}));

struct CompletionCase {
    const char* typed;
    Names candidates;
    Names offered;
    bool oneName = false;
};

void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.typed; }

class Completion : public testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, OffersTheWholeTextWithTheNameCompleted)
{
    EXPECT_EQ(completedNames(GetParam().typed, GetParam().candidates, GetParam().oneName), GetParam().offered);
}

const Names listedNames{"MemoDB", "memo pad", "AddressDB", "Saved Preferences"};

INSTANTIATE_TEST_SUITE_P(Names, Completion, testing::Values(
    CompletionCase{"Me", listedNames, {"MemoDB", "memo pad"}},
    CompletionCase{"AddressDB me", listedNames, {"AddressDB MemoDB", "AddressDB memo pad"}},
    CompletionCase{"AddressDB \"me", listedNames, {"AddressDB \"MemoDB\"", "AddressDB \"memo pad\""}},
    CompletionCase{"\"Saved", listedNames, {"\"Saved Preferences\""}},
    CompletionCase{"AddressDB sav", listedNames, {"AddressDB Saved Preferences"}},
    CompletionCase{"C:\\My F", {"C:\\My Files", "C:\\My Data"}, {"C:\\My Files"}, true},
    CompletionCase{"C:\\My F", {"F:\\x", "C:\\My Files"}, {"C:\\My F:\\x"}},
    CompletionCase{"X", listedNames, {}},
    CompletionCase{"", {"a", "b"}, {"a", "b"}}));

struct ChooserRig : FormRig {
    FakeChoosers choosers;
    ListedDatabases listed;
};

TEST(ChooseDatabases, BeforeAnyListSaysSoAndChangesNothing)
{
    ChooserRig rig;
    rig.fields.setText(TextField::DBNAME, "MemoDB");
    rig.listed.transferEnded(endedTransfer(text::caption::Backup, 0, twoListed));
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    EXPECT_EQ(rig.msgBox.shown, Names{text::pressListFirst});
    EXPECT_TRUE(rig.choosers.databaseChoices.empty());
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB");
}

TEST(ChooseDatabases, WhenNoListWasWholeSaysTheLastDidNotFinishAndChangesNothing)
{
    ChooserRig rig;
    rig.fields.setText(TextField::DBNAME, "MemoDB");
    EndedTransfer cut = endingAs(listOn(3, twoListed), TransferEnding::StoppedWithCtrlC, 0);
    cut.startedAt = {2026, 12, 5, 21, 6, 30};
    rig.listed.transferEnded(cut);
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    EXPECT_EQ(rig.msgBox.shown, Names{"The List on COM3 at 21:06 did not finish. Press List again: the names to choose "
                                      "from are those the organizer listed."});
    EXPECT_TRUE(rig.choosers.databaseChoices.empty());
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "MemoDB");
}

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
    rig.choosers.databases = GetParam().chosen;
    chooseDatabases(rig.form, rig.choosers, rig.listed);
    ASSERT_EQ(rig.choosers.databaseChoices.size(), 1u);
    const DatabaseChoice& offered = rig.choosers.databaseChoices[0];
    EXPECT_EQ(offered.names, (Names{"MemoDB", "Saved Preferences", "AddressDB"}));
    EXPECT_EQ(offered.heading.rfind("Listed on COM1 at 09:07: 3 databases", 0), 0u) << offered.heading;
    EXPECT_EQ(offered.selected, GetParam().preselected);
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), GetParam().field);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Choosers, ChooseDatabasesAfterAList, testing::Values(
    DatabaseCase{"nothing typed, two chosen", "", {}, std::vector<std::size_t>{0, 1}, "MemoDB \"Saved Preferences\""},
    DatabaseCase{"typed names preselected in the list's order", "AddressDB junk \"Saved Preferences\"", {1, 2},
                 std::vector<std::size_t>{2}, "AddressDB"},
    DatabaseCase{"a name typed in other letters is another name", "memodb", {}, std::vector<std::size_t>{0},
                 "MemoDB"},
    DatabaseCase{"none chosen empties the field", "MemoDB", {0}, std::vector<std::size_t>{}, ""},
    DatabaseCase{"cancel changes nothing", "MemoDB  x", {0}, std::nullopt, "MemoDB  x"}));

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
    rig.choosers.folders = {"D:\\Pilot", "D:\\Backups\\Palm"};
    rig.fields.setText(TextField::BDIR, GetParam().typed);
    rig.choosers.folder = GetParam().chosen;
    ::chooseDirectory(rig.form, rig.choosers);
    EXPECT_EQ(rig.choosers.startedIn, Names{GetParam().startIn});
    EXPECT_EQ(rig.fields.text(TextField::BDIR), GetParam().field);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Choosers, ChooseDirectory, testing::Values(
    FolderCase{"an existing folder", " D:\\Pilot ", std::string("E:\\New Folder"), "D:\\Pilot", "E:\\New Folder"},
    FolderCase{"a variable in the folder", "%BACKUPS%\\Palm", std::string("E:\\x"), "D:\\Backups\\Palm", "E:\\x"},
    FolderCase{"a folder that does not exist", "D:\\Gone", std::string("E:\\x"), "C:\\work", "E:\\x"},
    FolderCase{"an empty field", "", std::string("E:\\x"), "C:\\work", "E:\\x"},
    FolderCase{"cancel changes nothing", "D:\\Pilot\\", std::nullopt, "C:\\work", "D:\\Pilot\\"}));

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
    const std::string dropped =
        dropAction(DropTarget::FileNames, {{"D:\\Pilot\\b.pdb", false}, {"D:\\My Files\\a.prc", false}}).text;
    EXPECT_EQ(rig.fields.text(TextField::FNAME), dropped);
    EXPECT_EQ(dropped, "D:\\Pilot\\b.pdb \"D:\\My Files\\a.prc\"");

    rig.choosers.files.reset();
    chooseFiles(rig.form, rig.choosers);
    EXPECT_EQ(rig.fields.text(TextField::FNAME), dropped) << "a cancel changed the field";
}

}  // namespace
