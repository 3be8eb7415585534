// The transfer log without a window: each ended transfer's entry, the signs of files that failed,
// the failure box, the session's bound, the log file's note and trim, and Save As.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_lines.h"
#include "error_signs.h"
#include "fake_log.h"
#include "memory_form.h"
#include "transfer_log.h"
#include "transfer_status.h"

namespace {

// What the console shows of a transfer: cmd's echo of both lines of the command file, then what
// pilot-xfer printed.
std::string console(const std::string& printed)
{
    // The last echoed line has to match the command line that endedTransfer fills in by default,
    // whatever operation a test names: printedLines finds the start of pilot-xfer's output by that
    // echo. If the two drifted apart, the echo itself would count as output. The echo makes three
    // lines, the middle one blank, which the line counts further down rely on.
    return "C:\\work>set PILOTRATE=9600\n\nC:\\work>pilot-xfer -p COM1 -b C:\\Backup\n" + printed;
}

// Fixes the layout of an entry: a header, the command line, the console's lines, then one blank
// line that parts it from the next entry. Line ends become CR LF although the console text has
// bare LF.
TEST(TransferLogEntry, HeaderLineTwoAndEveryConsoleLine)
{
    // The middle line holds two blanks, to show that blank console lines are kept as they are and
    // not dropped or trimmed.
    EndedTransfer transfer = endedTransfer("Backup", 0, "Reading list of databases in RAM...\n  \nList complete. 0 files found.");
    // Replaces the defaults of endedTransfer with another port and speed, so the header is seen to
    // take them from the start data. The command line ends in a blank that has to survive into the
    // entry.
    transfer.start = {"List", 3, 57600, "pilot-xfer -p COM3 -L ", {}};
    EXPECT_EQ(entryText(transfer), "2026-12-05 09:07:03  List on COM3 at 57600: finished, status 0, 2.4 s\r\n"
                                   "pilot-xfer -p COM3 -L \r\n"
                                   "Reading list of databases in RAM...\r\n  \r\nList complete. 0 files found.\r\n\r\n");
}

// One way for a transfer to end and the header it earns. The operation comes last with a default,
// so the rows that are not about a List can leave it out.
struct EndingCase {
    TransferEnding ending;
    // Set even where the header leaves it out: the Ctrl+Break row has status 7 and the
    // console-closed row a large one, and neither number appears in the text.
    unsigned long status;
    // At most one line, without a line end, because the test adds a single CR LF to it.
    const char* printed;
    const char* header;  // what follows the speed
    const char* operation = "Sync";
};

class EntryEnding : public testing::TestWithParam<EndingCase> {};

// Builds the expected entry around the header alone, so a row fails only for its header or for the
// way its printed line is carried over.
TEST_P(EntryEnding, SaysHowItWentBesideItsStatus)
{
    const EndingCase& c = GetParam();
    const EndedTransfer transfer = endedTransfer(c.operation, c.status, c.printed, c.ending, "pilot-xfer -p COM1 -S C:\\Sync");
    // A transfer that printed nothing has no console line at all, not an empty one: the blank line
    // that ends the entry then follows the command line directly.
    const std::string lines = *c.printed ? std::string(c.printed) + "\r\n" : "";
    EXPECT_EQ(entryText(transfer), "2026-12-05 09:07:03  " + std::string(c.operation) + " on COM1 at 9600" + c.header +
                                       "\r\npilot-xfer -p COM1 -S C:\\Sync\r\n" + lines + "\r\n");
}

// The rows fix which fact wins. How the console ended comes before the status, a status other than
// 0 comes before signs in the text, and the signs count at status 0: "1 file failed." gives
// "finished with errors" at status 0 but changes nothing at status 3. The List row has the end
// line without the "Reading list" line that the whole List above begins with, so it is not called
// finished.
INSTANTIATE_TEST_SUITE_P(Endings, EntryEnding, testing::Values(
    EndingCase{TransferEnding::Exited, 0, "", ": finished, status 0, 2.4 s"},
    EndingCase{TransferEnding::Exited, 0, "1 file failed.", ": finished with errors, status 0, 2.4 s"},
    EndingCase{TransferEnding::Exited, 3, "", ": failed with status 3, 2.4 s"},
    EndingCase{TransferEnding::Exited, 3, "1 file failed.", ": failed with status 3, 2.4 s"},
    // It never ran: the sentence says why, and no time.
    EndingCase{TransferEnding::Exited, 9009, "", " could not start: pilot-xfer was not found."},
    EndingCase{TransferEnding::ConsoleClosed, 3221225786ul, "ERROR: x", ": console closed, 2.4 s"},
    EndingCase{TransferEnding::OwnerEnded, 0, "", ": failed, its console's owner ended unexpectedly, 2.4 s"},
    EndingCase{TransferEnding::StoppedWithCtrlC, 0, "", ": stopped with Ctrl+C, 2.4 s"},
    EndingCase{TransferEnding::StoppedWithCtrlBreak, 7, "1 file failed.", ": stopped with Ctrl+Break, 2.4 s"},
    EndingCase{TransferEnding::Exited, 0, "List complete. 42 files found.", ": ended without a whole list, status 0, 2.4 s",
               "List"}));

TEST(TransferLogEntry, SaysInItsFirstLineOfConsoleTextThatTheStartScrolledOut)
{
    EndedTransfer transfer = endedTransfer("Backup", 0, "line 4999\nline 5000");
    // Set by hand after the call, as the arguments used here have no place for it.
    transfer.startScrolledOut = true;
    EXPECT_EQ(entryText(transfer), "2026-12-05 09:07:03  Backup on COM1 at 9600: finished, status 0, 2.4 s\r\n"
                                   "pilot-xfer -p COM1 -b C:\\Backup\r\n"
                                   "(the first lines scrolled out of the console)\r\n"
                                   "line 4999\r\nline 5000\r\n\r\n");
}

// The echoes and the blank line between them are left out, so a folder or file name in cmd's
// prompt or command can't be read as an error of pilot-xfer's.
TEST(PrintedLines, StartAfterCmdsEchoOfLineTwo)
{
    // Kept in a variable because the result is string views, which own no text: a temporary
    // transfer would be gone by the next statement.
    const EndedTransfer transfer = endedTransfer("Backup", 0, console("one\ntwo"));
    EXPECT_EQ(printedLines(transfer), (std::vector<std::string_view>{"one", "two"}));
}

// Without an echo there is no telling where the output starts, so the text is taken whole and
// nothing pilot-xfer may have said is lost.
TEST(PrintedLines, AreEveryLineWhenNoEchoIsFound)
{
    const EndedTransfer transfer = endedTransfer("Backup", 0, "one\ntwo");
    EXPECT_EQ(printedLines(transfer), (std::vector<std::string_view>{"one", "two"}));
}

// Trailing blanks don't count when the echo is looked for. The console text has lost the one after
// "-l" while the command line still has it; an exact comparison would miss the echo and hand it
// back as a printed line.
TEST(PrintedLines, FindTheEchoOfALineThatEndsInABlank)
{
    EndedTransfer transfer = endedTransfer("List", 0, "C:\\work>pilot-xfer -p COM1 -l\nList complete. 42 files found.");
    // The blank at the end is the point of the test: without it both spellings would be equal.
    transfer.start.commandLine = "pilot-xfer -p COM1 -l ";
    EXPECT_EQ(printedLines(transfer), (std::vector<std::string_view>{"List complete. 42 files found."}));
}

// One line of pilot-xfer's in a Backup that ended with status 0.
struct SignCase {
    // Given to showsError just as it stands, with its indent and trailing blanks, so the signs
    // have to be found in spite of both.
    const char* line;
    // Decides three expectations at once: the result of showsError, whether there is a report, and
    // the words "finished with errors" in the status bar.
    bool tellsOfAFailure;
    // Null stands for "same as the line". It is needed for lines with an indent or trailing
    // blanks, as the status bar drops both while the box keeps the indent.
    const char* shown = nullptr;  // as the status bar shows it, when not as printed: without the indent
};

// GoogleTest finds this by argument-dependent lookup and prints the line itself when a case fails;
// without it a struct like this one is shown as raw bytes.
void PrintTo(const SignCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class ErrorSign : public testing::TestWithParam<SignCase> {};

// Checks one line by three routes, so that the sign, the box and the status bar can't come to
// disagree about what a failure is.
TEST_P(ErrorSign, IsFoundInItsLineAndToldByTheBoxAndTheStatusBar)
{
    const SignCase& c = GetParam();
    EXPECT_EQ(showsError(c.line), c.tellsOfAFailure);
    // The line is put after a harmless one and is the last printed. The status bar therefore has
    // to show it in both cases: as the failure when it tells of one, as the newest line when it
    // doesn't.
    const EndedTransfer transfer = endedTransfer("Backup", 0, console(std::string("first\n") + c.line + "\n"));
    // Cuts trailing blanks and leaves the indent, as the box shows a line: "Merging C:\memo.pdb...
    // failed.  " loses its last two characters. The index of the last other character plus 1 is
    // the length to keep.
    const std::string asPrinted = std::string(c.line).substr(0, std::string(c.line).find_last_not_of(' ') + 1);
    EXPECT_EQ(failureReport(transfer), c.tellsOfAFailure ? "Backup finished with errors:\r\n" + asPrinted : "");
    // The run of 2.4 s that the log's header tells in tenths is shown here in minutes and seconds,
    // 0:02.
    EXPECT_EQ(endedStatusText(transfer), std::string("Backup on COM1 ") +
                                             (c.tellsOfAFailure ? "finished with errors" : "finished") +
                                             " at 09:07 after 0:02: " + (c.shown ? c.shown : c.line));
}

// Near misses stand beside the signs to keep the match narrow. ERROR counts at the start of a line
// but not inside "No ERROR here". The count before "files failed." has to be a number above 0: "10
// files failed." is a failure although its last digit is 0, "00 files failed." is none, and
// neither is "files failed." with no number. A new sign needs a row here, and best a harmless line
// that resembles it.
INSTANTIATE_TEST_SUITE_P(Signs, ErrorSign, testing::Values(
    // A line that starts with ERROR, after the indent, in any letter case
    SignCase{"ERROR: Insufficient space to install this file on your ...", true},
    SignCase{"error: cannot open file", true},
    SignCase{"Error", true},
    SignCase{"   ERROR: Unable to open 'C:\\a.prc'!", true, "ERROR: Unable to open 'C:\\a.prc'!"},
    SignCase{"   ERROR: pi_file_install failed (-202)", true, "ERROR: pi_file_install failed (-202)"},
    SignCase{"No ERROR here", false},
    // The install library's refusal
    SignCase{"pi_file_install failed", true},
    SignCase{"   Installing 'a.prc'... pi_file_install failed", true, "Installing 'a.prc'... pi_file_install failed"},
    // The backup's summary, with a count above 0, one file or several
    SignCase{"12 files backed up, 0 skipped, 2 files failed.", true},
    SignCase{"   RAM backup complete. 2 files backed up, 0 skipped, 1 file failed.", true,
             "RAM backup complete. 2 files backed up, 0 skipped, 1 file failed."},
    SignCase{"1 file failed.", true},
    SignCase{"0 files backed up, 0 skipped, 10 files failed.", true},
    SignCase{"   RAM backup complete. 42 files backed up, 0 skipped, 0 files failed.", false,
             "RAM backup complete. 42 files backed up, 0 skipped, 0 files failed."},
    SignCase{"12 files backed up, 0 skipped, 00 files failed.", false},
    SignCase{"files failed.", false},
    // A database that could not be backed up, deleted or fetched
    SignCase{"   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ...", true,
             "[-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ..."},
    SignCase{"Deleting 'LockedDB'... Failed, unable to delete database", true},
    SignCase{"Failed, unable to create file.", true},
    SignCase{"Failed, unable to fetch database from the ...", true},
    SignCase{"   Unable to locate app/database 'NoSuchDB', fetch skipped.", true,
             "Unable to locate app/database 'NoSuchDB', fetch skipped."},
    // A file that Restore or Merge could not take, or not open
    SignCase{"Restoring bk/MemoDB.pdb... failed.", true},
    SignCase{"Merging C:\\memo.pdb... failed.  ", true, "Merging C:\\memo.pdb... failed."},
    SignCase{"Unable to open 'bk/MemoDB.pdb'!", true},
    SignCase{"Insufficient space to install this file on your ...", true},
    // A cancel on the organizer, a broken connection
    SignCase{"   CANCEL: Exiting on cancel, some files were not installed", true,
             "CANCEL: Exiting on cancel, some files were not installed"},
    SignCase{"Exiting on cancel, all data was not backed up", true},
    SignCase{"Connection broken - Exiting. All data was not backed up", true},
    // What pilot-xfer prints for a transfer that went as it should
    SignCase{"List complete. 42 files found.", false},
    SignCase{"[+][n][RAM ] Backing up 'MemoDB', 1234 bytes, 2 KiB...", false},
    SignCase{"   [+][1   ][psys] Backing up 'MemoDB', 1234 bytes, 2 KiB... ", false,
             "[+][1   ][psys] Backing up 'MemoDB', 1234 bytes, 2 KiB..."},
    SignCase{"   [-][skip][psys] Skipping OS file 'Graffiti ShortCuts'.", false,
             "[-][skip][psys] Skipping OS file 'Graffiti ShortCuts'."},
    SignCase{"   [-][unch] Unchanged, skipping C:\\Backup\\MemoDB.pdb", false,
             "[-][unch] Unchanged, skipping C:\\Backup\\MemoDB.pdb"},
    SignCase{"   [-][excl] Excluding 'C:\\Backup\\AddressDB.pdb'...", false,
             "[-][excl] Excluding 'C:\\Backup\\AddressDB.pdb'..."},
    SignCase{"   [-][unsv] Skipping 'Unsaved Preferences'", false, "[-][unsv] Skipping 'Unsaved Preferences'"},
    SignCase{"   Fetching MemoDB.pdb... complete.", false, "Fetching MemoDB.pdb... complete."},
    SignCase{"Deleting 'MemoDB'... OK", false},
    SignCase{"Restoring bk/MemoDB.pdb... OK", false},
    SignCase{"Merging C:\\memo.pdb... OK", false},
    SignCase{"Restore done", false}));

// A transfer and the whole text of the box it leads to. An empty report means that no box is
// shown.
struct ReportCase {
    // Becomes part of the test's name, so it has to be made of letters and digits and be unique in
    // the table.
    const char* name;
    EndedTransfer transfer;
    std::string report;
};

std::string numbered(int first, int last)
{
    std::string lines;
    for (int i = first; i <= last; ++i) lines += "line " + std::to_string(i) + "\n";
    return lines;
}

const ReportCase reportCases[] = {
    {"StatusZero", endedTransfer("Backup", 0, console("done")), ""},
    {"StatusThreeWithTheLastTenLinesThatAreNotBlank",
     endedTransfer("Backup", 3, console(numbered(1, 5) + "\n   \n" + numbered(6, 12) + "\n")),
     "Backup failed: pilot-xfer ended with status 3.\r\n\r\n"
     "line 3\r\nline 4\r\nline 5\r\nline 6\r\nline 7\r\nline 8\r\nline 9\r\nline 10\r\nline 11\r\nline 12"},
    {"StatusThreeThatPrintedNothing", endedTransfer("Restore", 3, console("")),
     "Restore failed: pilot-xfer ended with status 3."},
    {"NotFoundWithCmdsWords",
     endedTransfer("Install", 9009,
           console("'pilot-xfer' is not recognized as an internal or external command,\n"
                   "operable program or batch file.")),
     "Install failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH.\r\n\r\n"
     "'pilot-xfer' is not recognized as an internal or external command,\r\noperable program or batch file."},
    {"StatusZeroWithAnErrorLine",
     endedTransfer("Install", 0, console("Installing a.prc\nERROR: Insufficient space to install this file on your ...\n"
                                 "Installing b.prc\nerror: b.prc is damaged\nTime elapsed: 0:00:05")),
     "Install finished with errors:\r\n"
     "ERROR: Insufficient space to install this file on your ...\r\nerror: b.prc is damaged"},
    {"StatusZeroWithFilesFailed",
     endedTransfer("Backup", 0, console("[+][n][RAM ] Backing up 'MemoDB', 1234 bytes, 2 KiB...\n"
                                "12 files backed up, 0 skipped, 2 files failed.")),
     "Backup finished with errors:\r\n12 files backed up, 0 skipped, 2 files failed."},
    {"StatusZeroWithNoFileFailed", endedTransfer("Backup", 0, console("12 files backed up, 0 skipped, 0 files failed.")), ""},
    {"TheLastTenErrorLines", endedTransfer("Install", 0, console("ERROR 1\nERROR 2\n" + std::string("ERROR 3\nERROR 4\n") +
                                                        "ERROR 5\nERROR 6\nERROR 7\nERROR 8\nERROR 9\nERROR 10\n"
                                                        "ERROR 11\nERROR 12")),
     "Install finished with errors:\r\nERROR 3\r\nERROR 4\r\nERROR 5\r\nERROR 6\r\nERROR 7\r\nERROR 8\r\nERROR 9\r\n"
     "ERROR 10\r\nERROR 11\r\nERROR 12"},
    {"StatusZeroNamesTheFailedFileAboveTheCount",
     endedTransfer("Backup", 0, console("   [+][1   ][psys] Backing up 'AddressDB', 1234 bytes, 2 KiB... \n"
                                "   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ...\n"
                                "   RAM backup complete. 1 files backed up, 0 skipped, 1 file failed.\n")),
     "Backup finished with errors:\r\n   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ...\r\n"
     "   RAM backup complete. 1 files backed up, 0 skipped, 1 file failed."},
    {"TheCountLastBelowTheNewestNamesThatFit",
     endedTransfer("Backup", 0, console("RAM backup complete. 0 files backed up, 0 skipped, 11 files failed.\n" +
                                        std::string("Failed, unable to retrieve 'DB1'\nFailed, unable to retrieve 'DB2'\n") +
                                        "Failed, unable to retrieve 'DB3'\nFailed, unable to retrieve 'DB4'\n"
                                        "Failed, unable to retrieve 'DB5'\nFailed, unable to retrieve 'DB6'\n"
                                        "Failed, unable to retrieve 'DB7'\nFailed, unable to retrieve 'DB8'\n"
                                        "Failed, unable to retrieve 'DB9'\nFailed, unable to retrieve 'DB10'\n"
                                        "Failed, unable to retrieve 'DB11'\n")),
     "Backup finished with errors:\r\nFailed, unable to retrieve 'DB3'\r\nFailed, unable to retrieve 'DB4'\r\n"
     "Failed, unable to retrieve 'DB5'\r\nFailed, unable to retrieve 'DB6'\r\nFailed, unable to retrieve 'DB7'\r\n"
     "Failed, unable to retrieve 'DB8'\r\nFailed, unable to retrieve 'DB9'\r\nFailed, unable to retrieve 'DB10'\r\n"
     "Failed, unable to retrieve 'DB11'\r\nRAM backup complete. 0 files backed up, 0 skipped, 11 files failed."},
    {"StatusZeroThatPrintedNothing", endedTransfer("Delete", 0, console("")), ""},
    {"StatusThreeWithASignTellsTheStatusAndTheLastLines",
     endedTransfer("Fetch", 3, console("Unable to locate app/database 'X', fetch skipped.\nDid you spell it correctly?")),
     "Fetch failed: pilot-xfer ended with status 3.\r\n\r\n"
     "Unable to locate app/database 'X', fetch skipped.\r\nDid you spell it correctly?"},
    // An error in cmd's echo of the command is no line of pilot-xfer's.
    {"NotInTheEcho", endedTransfer("Install", 0, "C:\\ERROR>pilot-xfer -p COM1 -b C:\\Backup\nfine"), ""},
    {"ConsoleClosedAfterAnError", endedTransfer("Backup", 0, console("ERROR: stopped"), TransferEnding::ConsoleClosed), ""},
    {"ConsoleClosedWithAStatus", endedTransfer("Backup", 3221225786ul, console("waiting"), TransferEnding::ConsoleClosed),
     ""},
    // Nobody ended it: the box says so, with the last lines the console showed.
    {"OwnerEndedWithWhatTheConsoleShowedLast",
     endedTransfer("Backup", 0, console("[+][n][RAM ] Backing up 'MemoDB'"), TransferEnding::OwnerEnded),
     "Backup failed: its console's owner ended unexpectedly (killed, crashed, or ended by the system for want of "
     "memory).\r\n\r\n[+][n][RAM ] Backing up 'MemoDB'"},
    {"OwnerEndedBeforeAnyLine", endedTransfer("Restore", 0, console(""), TransferEnding::OwnerEnded),
     "Restore failed: its console's owner ended unexpectedly (killed, crashed, or ended by the system for want of "
     "memory)."},
    // The key says more than cmd's status, which is 0 under Wine and an answer's on Windows.
    {"CtrlCAtStatusZero",
     endedTransfer("Backup", 0, console("[+][n][RAM ] Backing up 'MemoDB'\n^C"), TransferEnding::StoppedWithCtrlC),
     "Backup was stopped with Ctrl+C.\r\n\r\n[+][n][RAM ] Backing up 'MemoDB'\r\n^C"},
    {"CtrlBreakAtAStatus", endedTransfer("Sync", 7, console(""), TransferEnding::StoppedWithCtrlBreak),
     "Sync was stopped with Ctrl+Break."},
    // A failure earlier than the last lines comes first, then the newest lines that fit.
    {"CtrlCWithAFailureBeforeTheLastTenLines",
     endedTransfer("Backup", 0, console("   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ...\n" +
                                        numbered(1, 12) + "^C"),
                   TransferEnding::StoppedWithCtrlC),
     "Backup was stopped with Ctrl+C.\r\n\r\n   [-][fail][psys] Failed, unable to retrieve 'MemoDB' from the ...\r\n"
     "line 5\r\nline 6\r\nline 7\r\nline 8\r\nline 9\r\nline 10\r\nline 11\r\nline 12\r\n^C"},
    {"StatusThreeWithFailuresBeforeTheLastLines",
     endedTransfer("Restore", 3, console("Restoring a.pdb... failed.\n" + numbered(1, 3) + "Restoring b.pdb... failed.\n" +
                                         numbered(4, 12))),
     "Restore failed: pilot-xfer ended with status 3.\r\n\r\nRestoring a.pdb... failed.\r\nRestoring b.pdb... failed.\r\n"
     "line 5\r\nline 6\r\nline 7\r\nline 8\r\nline 9\r\nline 10\r\nline 11\r\nline 12"},
};

// Takes its rows from the table above, one test for each.
class Report : public testing::TestWithParam<ReportCase> {};

// Compares the full text, so the wording, the order of the lines, the CR LF ends and the missing
// line end after the last line are all fixed.
TEST_P(Report, SaysWhyOrNothing)
{
    EXPECT_EQ(failureReport(GetParam().transfer), GetParam().report);
}

// Names each test after its row instead of its index, so a failing one can be told from the output
// and run alone with a filter, and stays the same when rows are added above it.
INSTANTIATE_TEST_SUITE_P(Endings, Report, testing::ValuesIn(reportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// A List's names between its first and its end line, whatever they spell.
const std::string namesLikeSigns = "   Reading list of databases in RAM...\n   ErrorLog\n   CANCEL: later\n"
                                   "   Restore... failed.\n   Connection broken\n   MemoDB\n";

// What one List leads to in both places that tell of it. They are kept side by side because a List
// can be faulted by the status bar and still bring up no box.
struct ListCase {
    const char* name;
    EndedTransfer transfer;
    std::string said;    // by the status bar
    std::string report;  // by the box
};

// Takes the transfer by value and gives the changed copy back, so that a row of the table below
// can set the flag inside its own initialiser.
EndedTransfer scrolledOut(EndedTransfer transfer)
{
    transfer.startScrolledOut = true;
    return transfer;
}

// Names are told from signs by the List's end line. With it, ErrorLog or "Restore... failed."
// among the names is harmless, while an ERROR line after it counts. Without it the same names are
// reported, and the status bar shows the first of them, ErrorLog. A stopped List that had reached
// its end line is told without that line, so its last name, MemoDB, closes both texts. The rows
// use namesLikeSigns, which has to be defined above them: objects in one source file are
// initialised in order.
const ListCase listCases[] = {
    {"NamesAreNoSigns", endedTransfer("List", 0, console(namesLikeSigns + "   List complete. 5 files found.")),
     "List on COM1 finished at 09:07 after 0:02: List complete. 5 files found.", ""},
    {"AFailureAfterTheNamesIsOne",
     endedTransfer("List", 0, console(namesLikeSigns + "   List complete. 5 files found.\nERROR: port closed")),
     "List on COM1 finished with errors at 09:07 after 0:02: ERROR: port closed", "List finished with errors:\r\nERROR: port closed"},
    // Without its end line nothing tells its names from its errors.
    {"BrokenOffItsLinesAreSigns", endedTransfer("List", 0, console(namesLikeSigns)),
     "List on COM1 finished with errors at 09:07 after 0:02: ErrorLog",
     "List finished with errors:\r\n   ErrorLog\r\n   CANCEL: later\r\n   Restore... failed.\r\n   Connection broken"},
    {"StoppedAfterItsEndLineSaysItsLastName",
     endedTransfer("List", 0, console(namesLikeSigns + "   List complete. 5 files found."), TransferEnding::StoppedWithCtrlC),
     "List on COM1 stopped with Ctrl+C at 09:07 after 0:02: MemoDB",
     "List was stopped with Ctrl+C.\r\n\r\n   Reading list of databases in RAM...\r\n   ErrorLog\r\n   CANCEL: later\r\n"
     "   Restore... failed.\r\n   Connection broken\r\n   MemoDB"},
    {"WhoseStartScrolledOutSaysSo",
     scrolledOut(endedTransfer("List", 0, "   ErrorLog\n   MemoDB\n   List complete. 500 files found.")),
     "List on COM1 ended without a whole list at 09:07 after 0:02: (the first lines scrolled out of the console)", ""},
    {"ThatListedNothing", endedTransfer("List", 0, console("   Unable to bind to port COM1")),
     "List on COM1 ended without a whole list at 09:07 after 0:02: Unable to bind to port COM1", ""},
    {"NotFound", endedTransfer("List", 9009, console("")),
     "List on COM1 could not start at 09:07: pilot-xfer was not found.",
     "List failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH."},
};

class ListOutcome : public testing::TestWithParam<ListCase> {};

// Both texts come from the same transfer and are checked independently, so a failure in one
// doesn't hide the other.
TEST_P(ListOutcome, TellsItsNamesFromItsSignsAndNeverCallsAListThatWasNotWholeComplete)
{
    EXPECT_EQ(endedStatusText(GetParam().transfer), GetParam().said);
    EXPECT_EQ(failureReport(GetParam().transfer), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListOutcome, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// A failure line of exactly the console's width, followed by another line.
TEST(ConsoleText, AFailureThatFillsTheWidthIsToldWithoutTheNextLine)
{
    // The fixed parts, "Restoring C:\Backup\" with 20 characters and ".pdb... failed." with 15,
    // take 35 of the 80 columns, so 45 letters fill the row to its last cell.
    const std::string failed = "Restoring C:\\Backup\\" + std::string(80 - 35, 'M') + ".pdb... failed.";
    // Stops the test if the texts are changed without the sum above: a shorter row would not reach
    // the edge, and the case meant here would no longer be tried.
    ASSERT_EQ(failed.size(), 80u);
    std::vector<std::string> rows{"C:\\work>pilot-xfer -p COM1 -r C:\\Backup", failed, "Restoring b.pdb... OK",
                                  "Restore done"};
    // Fills the short rows up to the width with null characters, like cells nothing was written
    // to. The failure row gets none, so it looks like a row whose line runs on into the next;
    // joined to it, the line would no longer end in "failed.".
    for (std::string& row : rows) row.resize(80, '\0');
    EndedTransfer transfer = endedTransfer("Restore", 0, consoleLines(rows, "pilot-xfer -p COM1 -r C:\\Backup", 1 << 20).text);
    // Has to be the command echoed in the first row, in place of the default one, or the echo
    // would not be found and would count among the printed lines.
    transfer.start.commandLine = "pilot-xfer -p COM1 -r C:\\Backup";
    // The failure is shown in full and preferred to the newer "Restore done".
    EXPECT_EQ(endedStatusText(transfer), "Restore on COM1 finished with errors at 09:07 after 0:02: " + failed);
    EXPECT_EQ(failureReport(transfer), "Restore finished with errors:\r\n" + failed);
}

struct Rig {
    RecordingMsgBox msgBox;
    RecordingLogView view;
    MemoryLogFile file;
    TransferLog log{msgBox, view, file};
};

// One transfer that went well and one that failed, in that order, show that the session and the
// file take both while the box is for the failure.
TEST(TransferLog, KeepsEachEntryInTheSessionAndTheFileAndShowsAFailureWithTheErrorIcon)
{
    Rig rig;
    const EndedTransfer first = endedTransfer("Backup", 0, console("done"));
    const EndedTransfer second = endedTransfer("Restore", 3, console("ERROR: no connection"));
    rig.log.transferEnded(first);
    rig.log.transferEnded(second);
    // The entries follow each other with nothing between them; the blank line that ends each one
    // is the separator.
    EXPECT_EQ(rig.log.text(), entryText(first) + entryText(second));
    EXPECT_EQ(rig.file.entries, (std::vector<std::string>{entryText(first), entryText(second)}));
    // The header, line 2, the console's four lines and the blank line that ends an entry.
    EXPECT_EQ(rig.view.appends, (std::vector<LogChange>{{0, 7}, {0, 7}}));
    // Neither a Backup nor a failed Restore brings up the log window by itself; a List does, as a
    // later test shows.
    EXPECT_TRUE(rig.view.opened.empty());
    EXPECT_EQ(rig.msgBox.shownAsError, std::vector<std::string>{failureReport(second)});
    // Both records being equal means that no further box was shown without the error icon.
    EXPECT_EQ(rig.msgBox.shown, rig.msgBox.shownAsError);
}

// Its console's owner has written it to the file already; the session and the box are still the
// window's.
TEST(TransferLog, LeavesTheFileAloneForAnEntryItHoldsAlready)
{
    Rig rig;
    EndedTransfer logged = endedTransfer("Restore", 3, console("ERROR: no connection"));
    // Belongs to this one transfer. The next one leaves it unset and has to reach the file as
    // usual, so the log must not remember it.
    logged.inLogFile = true;
    const EndedTransfer next = endedTransfer("Backup", 0, console("done"));
    rig.log.transferEnded(logged);
    rig.log.transferEnded(next);
    EXPECT_EQ(rig.file.entries, std::vector<std::string>{entryText(next)});
    // The session keeps both, in the order they ended, whether or not the file was written from
    // here.
    EXPECT_EQ(rig.log.text(), entryText(logged) + entryText(next));
    EXPECT_EQ(rig.msgBox.shownAsError, std::vector<std::string>{failureReport(logged)});
}

class ListEnding : public testing::TestWithParam<EndedTransfer> {};

// A List is run to read its names, so its end opens the log at the List's header, whether it
// succeeded, failed or was closed.
TEST_P(ListEnding, OpensTheViewAtItsEntryHoweverItEnded)
{
    Rig rig;
    // An entry in front of the List makes the expected line differ from 0; an empty log could not
    // tell the entry's first line from the top of the log.
    const EndedTransfer before = endedTransfer("Backup", 0, "");
    rig.log.transferEnded(before);
    rig.log.transferEnded(GetParam());
    // Has to stop the test when it fails, since the first element is read next.
    ASSERT_EQ(rig.view.opened.size(), 1u);
    // The Backup's header, line 2 and blank line come first.
    ASSERT_EQ(rig.view.opened[0], 3u);
    const std::string list = entryText(GetParam());
    EXPECT_EQ(rig.log.lines().line(3), list.substr(0, list.find("\r\n")));
    EXPECT_EQ(rig.view.appends.size(), 2u) << "the entry reaches an open view before it is shown";
    EXPECT_EQ(rig.view.calls, 2) << "the view is told once of each entry, also of the one that opens it";
}

// A status of 0, a status of 1 and a closed console. The last two bring no whole list, yet the
// view opens for them too, as the console's lines are then what tells the user why.
INSTANTIATE_TEST_SUITE_P(Endings, ListEnding, testing::Values(
    endedTransfer("List", 0, console("List complete. 42 files found.")), endedTransfer("List", 1, console("bind failed")),
    endedTransfer("List", 0, console("Listening"), TransferEnding::ConsoleClosed)));

// Clearing is for the session's text and the view alone. The file's entry stays, so what was
// cleared on screen can still be read there.
TEST(TransferLog, ClearEmptiesTheViewAndKeepsTheFile)
{
    Rig rig;
    rig.log.transferEnded(endedTransfer("Backup", 0, ""));
    rig.log.clear();
    EXPECT_EQ(rig.log.text(), "");
    EXPECT_EQ(rig.view.clears, 1);
    EXPECT_EQ(rig.file.entries.size(), 1u);
}

// The oldest entries go, whole, as long as what remains still reaches the bound. So the session
// may hold more than the bound, by less than its oldest entry.
TEST(TransferLog, KeepsAtLeastTheBoundInWholeNewestEntries)
{
    Rig rig;
    std::vector<std::string> entries;
    for (int i = 0; i < 5; ++i) {
        // Each entry is filled with a letter of its own, so a wrong one dropped, or a wrong order,
        // shows in the comparison. 600 KiB are 614,400 bytes: four entries make at least
        // 2,457,600, above the 2,097,152 of 2 MiB, and three about 1,843,200, below it. The first
        // entry therefore goes when the fifth arrives, and no sooner.
        const EndedTransfer transfer = endedTransfer("Backup", 0, std::string(600 * 1024, static_cast<char>('a' + i)));
        entries.push_back(entryText(transfer));
        rig.log.transferEnded(transfer);
    }
    // Four entries of 600 KiB hold more than 2 MiB; three would not.
    EXPECT_TRUE(rig.log.text() == entries[1] + entries[2] + entries[3] + entries[4]) << rig.log.text().size();
    EXPECT_GE(rig.log.text().size(), sessionLogBound);
    // The view is told what went: each entry is a header, line 2, one console line and a blank line.
    ASSERT_EQ(rig.view.appends.size(), 5u);
    // Up to the fourth entry nothing is dropped: the first number counts the lines gone from the
    // top, the second those added at the end.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.view.appends[i], (LogChange{0, 4})) << "entry " << i;
    // The fifth entry pushes out the four lines of the first. A view needs both numbers to keep
    // its line count in step with the log.
    EXPECT_EQ(rig.view.appends[4], (LogChange{4, 4}));
}

// The bound never cuts an entry. The large one meets it alone, so the small one before it goes,
// and the large one stays although it is over the bound by itself.
TEST(TransferLog, KeepsOneEntryLargerThanTheBoundWhole)
{
    Rig rig;
    rig.log.transferEnded(endedTransfer("Backup", 0, "small"));
    // The ten extra characters put the console text alone past the bound, before the header and
    // the command line are added.
    const EndedTransfer large = endedTransfer("Backup", 0, std::string(sessionLogBound + 10, 'x'));
    rig.log.transferEnded(large);
    // Compared inside EXPECT_TRUE, with the size as the message, because EXPECT_EQ would print
    // both texts of over 2 MiB on a failure.
    EXPECT_TRUE(rig.log.text() == entryText(large)) << rig.log.text().size();
}

// The log goes on in memory when the file can't be written. The note about it stands in the
// session's text after the entry that met the failure, and is not repeated for the next one.
TEST(TransferLog, AFileThatCannotBeWrittenIsToldOnceASessionAndStopsNothing)
{
    Rig rig;
    // Stays in force for both transfers, so the second one meets the same failure and shows that
    // it is not told again.
    rig.file.fails(Failure(5, "Access denied."), "C:\\users\\me\\AppData\\Local\\Dovra\\Dovra.log");
    const EndedTransfer first = endedTransfer("Backup", 3, console("ERROR: x"));
    const EndedTransfer second = endedTransfer("Backup", 0, "");
    rig.log.transferEnded(first);
    rig.log.transferEnded(second);
    EXPECT_EQ(rig.log.text(), entryText(first) +
                                  "This session's transfers are not kept in the log file "
                                  "C:\\users\\me\\AppData\\Local\\Dovra\\Dovra.log: Error 5: Access denied.\r\n\r\n" +
                                  entryText(second));
    // The one box is for the failed Backup. Trouble with the file brings up none, so it doesn't
    // interrupt the user.
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{failureReport(first)});
}

// With no path to name, the sentence closes up to "the log file:" and leaves no gap or stray blank
// before the colon.
TEST(TransferLog, AFileWhoseFolderIsUnknownIsToldWithoutAPath)
{
    Rig rig;
    rig.file.fails(Failure(2, "The system cannot find the file specified."), "");
    rig.log.transferEnded(endedTransfer("Backup", 0, ""));
    // The search text begins with the end of the entry before it, a line end and a blank line, and
    // ends with a blank line, so the note is seen to stand as a paragraph of its own.
    EXPECT_NE(rig.log.text().find("\r\n\r\nThis session's transfers are not kept in the log file: Error 2: The system "
                                  "cannot find the file specified.\r\n\r\n"),
              std::string::npos)
        << rig.log.text();
}

// A log's text and what is left after its older half is cut away.
struct HalfCase {
    std::string log;
    std::string kept;
};

class NewerHalf : public testing::TestWithParam<HalfCase> {};

// The cut is moved forward to a line's start, so the trimmed log doesn't begin in the middle of a
// line.
TEST_P(NewerHalf, StartsWithTheFirstWholeLineOfTheSecondHalf)
{
    EXPECT_EQ(newerHalf(GetParam().log), GetParam().kept);
}

// Four lines of 5 characters make 20; the half is at 10, where "ccc" starts, so "ccc" and "ddd"
// stay. In the last row the half of 25 characters falls among the a's, so the text resumes after
// their line end, with "b". Text without a line end, like "one line", has no whole line to start
// with and leaves nothing. Bare LF and CR LF both end a line.
INSTANTIATE_TEST_SUITE_P(Logs, NewerHalf, testing::Values(
    HalfCase{"", ""}, HalfCase{"one line", ""}, HalfCase{"aaa\r\nbbb\r\nccc\r\nddd\r\n", "ccc\r\nddd\r\n"},
    // The half falls just after a line end: that line is kept.
    HalfCase{"aaaa\nbbbb\n", "bbbb\n"},
    HalfCase{"aaaaaaaaaaaaaaaaaaaa\r\nb\r\n", "b\r\n"}));

// The way it goes when nothing fails: one dialog, one file written, and no box to confirm it.
TEST(SaveLogAs, WritesTheTextUnderTheChosenNameAndSaysNothing)
{
    RecordingMsgBox msgBox;
    FakeLogSaving saving;
    saving.name = "C:\\log.txt";
    saveLogAs("the log\r\n", saving, msgBox);
    EXPECT_EQ(saving.asked, std::vector<std::string>{"Text Files (*.txt)|*.txt|All Files (*.*)|*.* txt"});
    // The text is written as it was passed in, its CR LF unchanged.
    EXPECT_EQ(saving.written, std::vector<std::string>{"C:\\log.txt=the log\r\n"});
    EXPECT_TRUE(msgBox.shown.empty());
}

// No name is set on the fake here, which stands for a dialog the user cancelled. That is a choice
// and no error, so there is no box either.
TEST(SaveLogAs, CancelledWritesNothing)
{
    RecordingMsgBox msgBox;
    FakeLogSaving saving;
    saveLogAs("the log", saving, msgBox);
    EXPECT_TRUE(saving.written.empty());
    EXPECT_TRUE(msgBox.shown.empty());
}

// The box names the file that was chosen and the system's reason, each on its own line.
TEST(SaveLogAs, ARefusalIsToldAsAProfileSavesIs)
{
    RecordingMsgBox msgBox;
    FakeLogSaving saving;
    saving.name = "C:\\log.txt";
    saving.writeFailure = Failure(5, "Access denied.");
    saveLogAs("the log", saving, msgBox);
    EXPECT_EQ(msgBox.shown,
              std::vector<std::string>{"The transfer log has not been saved:\r\nC:\\log.txt\r\nError 5: Access denied."});
    // A refused save is shown in a plain box; the error icon is kept for transfers that failed.
    EXPECT_TRUE(msgBox.shownAsError.empty());
}

// Windows takes such a name for the device even with an extension, inside a folder or in small
// letters, and the log would go to a port or the console instead of a file. The three names try
// these forms and the device path.
TEST(SaveLogAs, ADevicesNameIsRefusedBeforeAnythingIsWritten)
{
    for (const std::string name : {"LPT1.txt", "C:\\logs\\con.txt", "\\\\.\\COM3"}) {
        // Made anew for each name, so a box or a write from one name can't be counted for the
        // next.
        RecordingMsgBox msgBox;
        FakeLogSaving saving;
        saving.name = name;
        saveLogAs("the log", saving, msgBox);
        // The name is judged before the write is tried, so the device is not touched.
        EXPECT_TRUE(saving.written.empty()) << name;
        EXPECT_EQ(msgBox.shown, std::vector<std::string>{"The transfer log has not been saved:\r\n" + name +
                                                         "\r\nError 32002: The name is that of a device or a pipe, "
                                                         "not of a file on disk"});
    }
}

// A dialog that fails is not taken for a cancelled one: it is told, but without the line for the
// path, as no name was chosen.
TEST(SaveLogAs, AFailedDialogIsToldWithoutAPath)
{
    RecordingMsgBox msgBox;
    FakeLogSaving saving;
    saving.dialogFailure = Failure(12290, "The file dialog failed with error 12290");
    saveLogAs("the log", saving, msgBox);
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{"The transfer log has not been saved:\r\nError 12290: The file "
                                                     "dialog failed with error 12290"});
}

// An operation, the status cmd ended with, and the sentence made of them.
struct FailedRun {
    std::string operation;
    unsigned long status;
    std::string message;
};

class FailedTransfer : public testing::TestWithParam<FailedRun> {};

// Tries the sentence by itself, without the output lines that failureReport puts below it.
TEST_P(FailedTransfer, NamesTheOperationAndWhatWentWrong)
{
    EXPECT_EQ(failedTransferMessage(GetParam().operation, GetParam().status), GetParam().message);
}

// Status 9009 is told in words, with the places that were searched, because the number would not
// help the user. The large status has to appear as an unsigned number: it doesn't fit a signed
// 32-bit integer and would come out negative there.
INSTANTIATE_TEST_SUITE_P(Statuses, FailedTransfer, testing::Values(
    FailedRun{"Backup", 3, "Backup failed: pilot-xfer ended with status 3."},
    FailedRun{"List", 1, "List failed: pilot-xfer ended with status 1."},
    FailedRun{"Sync", 3221225477ul, "Sync failed: pilot-xfer ended with status 3221225477."},
    FailedRun{"Install", 9009,
              "Install failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH."}));

}  // namespace
