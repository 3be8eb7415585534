// Every text the front end shows to its user, in one place. A message with parts that change is
// written whole, with each part a place in braces that fill() (message_format.h) fills.
#pragma once

namespace text {

constexpr const char* applicationTitle = "Dovra";

// Field rules
constexpr const char* excludeFileMissing =
    "You need to enter the full path/filename of the file containing the list of database(s) to exclude";

// Transfers: the message of a failed field check, one per operation
constexpr const char* needBackupDirectory = "You need to enter a \"backup to\" directory";
constexpr const char* needRestoreDirectory = "You need to enter a \"restore from\" directory";
constexpr const char* needUpdateDirectory = "You need to enter an \"update with\" directory";
constexpr const char* needSyncDirectory = "You need to enter a \"sync to\" directory";
constexpr const char* needFetchDatabase =
    "You need to enter name of the database to get (fetch) from the Pilot";
constexpr const char* needMergeFiles =
    "You need to enter name(s) of the file containing records to be merged";
constexpr const char* needInstallFiles =
    "You need to enter full path/filename(s) to install (separate multiple filenames with spaces)";
constexpr const char* needDeleteDatabase = "You need to enter name(s) of the database to delete";
constexpr const char* cannotCreateShell =
    "Error creating task!  Operation Aborted, can't create shell!";
// A field whose text the system's code pages cannot carry, named by its label
constexpr const char* cannotPass =
    "The text in \"{label}\" holds a character that this system's code page cannot pass to pilot-xfer. "
    "Please change it and try again.";
// A command line longer than cmd reads
constexpr const char* lineTooLong =
    "The pilot-xfer command would be longer than the {limit} characters that the command interpreter "
    "reads of one line. Please shorten the text in the fields and try again.";
// The command file that the system refused, with the failure as uncaughtFailure shows it
constexpr const char* commandFileNotWritten = "The command file {name} cannot be written in {folder}: {failure}";
// A transfer whose pilot-xfer failed, by the operation's caption
constexpr const char* transferFailed = "{operation} failed: pilot-xfer ended with status {status}.";
constexpr const char* pilotXferNotFound =
    "{operation} failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH.";
// A transfer that ended with status 0 but told of files that failed; pilot-xfer's lines follow
constexpr const char* finishedWithErrors = "{operation} finished with errors:";
// A transfer stopped from its console, and the keys that stop one
constexpr const char* wasStoppedWith = "{operation} was stopped with {key}.";
// A transfer whose console's owner was killed or crashed; what its console showed last follows
constexpr const char* ownerEndedMessage =
    "{operation} failed: its console's owner ended unexpectedly (killed, crashed, or ended by the system for want "
    "of memory).";
constexpr const char* keyCtrlC = "Ctrl+C";
constexpr const char* keyCtrlBreak = "Ctrl+Break";

// How a transfer went, in its entry's header and in the status bar
constexpr const char* endedFinished = "finished";
constexpr const char* endedWithErrors = "finished with errors";
constexpr const char* endedWithStatus = "failed with status {status}";
constexpr const char* endedNotStarted = "could not start";
constexpr const char* notFoundReason = "pilot-xfer was not found.";
// A List that ended by itself but without the first or the last line of its list
constexpr const char* endedListNotWhole = "ended without a whole list";
constexpr const char* endedConsoleClosed = "console closed";
// One whose console's owner was killed or crashed while the console stayed
constexpr const char* endedOwnerEnded = "failed, its console's owner ended unexpectedly";
constexpr const char* endedStoppedWith = "stopped with {key}";
// The first line of the console's text in an entry that lacks its start
constexpr const char* startScrolledOut = "(the first lines scrolled out of the console)";
// The entry's header: when it started, the operation's caption, the port's number, the speed, how it
// went (with the status when that was 0) and how long it took
constexpr const char* entryHeader = "{started}  {operation} on COM{port} at {speed}: {how}, {duration}";
// The header of one that could not start, and why
constexpr const char* entryHeaderNotStarted = "{started}  {operation} on COM{port} at {speed} {how}: {reason}";
constexpr const char* endedWithStatusZero = "{how}, status 0";
// Said once a session when the log file cannot be written, with the file's path when it is known
constexpr const char* logFileNotWritten = "This session's transfers are not kept in the log file {path}: {failure}";
constexpr const char* logFileNotWrittenNoPath = "This session's transfers are not kept in the log file: {failure}";
// The log window's Save As that the system refused, as for a profile: the path on the next line,
// then "Error <number>: <description>"
constexpr const char* logNotSaved = "The transfer log has not been saved:";
constexpr const char* logFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// The status bar. At start:
constexpr const char* statusReady = "Ready.";
// While transfers run, each one and how long it has run; statusBetween between two
constexpr const char* statusRunning = "{operation} on COM{port} running, {elapsed}";
constexpr const char* statusBetween = "; ";
// Once one tells how far it has got: how many items, the one in hand and the time left, each the
// filled text of one of the parts below or nothing
constexpr const char* statusRunningWithCount = "{operation} on COM{port} running: {count}{item}, {elapsed}{left}";
constexpr const char* statusCountOf = "{done} of {total} {unit}";
constexpr const char* statusCountOfAbout = "{done} of about {total} {unit}";
constexpr const char* statusCountSoFar = "{done} {unit} so far";
constexpr const char* statusDatabase = "database";
constexpr const char* statusDatabases = "databases";
constexpr const char* statusFile = "file";
constexpr const char* statusFiles = "files";
constexpr const char* statusItem = ", '{name}'";
constexpr const char* statusMinutesLeft = ", about {minutes} min left";
constexpr const char* statusUnderAMinuteLeft = ", less than a minute left";
// Once the last has ended: how it went (as in the log's header), when and after how long, with a
// line of pilot-xfer's when it printed one
constexpr const char* statusEnded = "{operation} on COM{port} {how} at {time} after {elapsed}";
constexpr const char* statusEndedWithLine = "{operation} on COM{port} {how} at {time} after {elapsed}: {line}";
// One that could not start, and why
constexpr const char* statusNotStarted = "{operation} on COM{port} {how} at {time}: {reason}";
// Ends a status that is cut short to fit the bar; the whole is in the window's text and the log
constexpr const char* statusCut = "\u2026";

// The title of the console a transfer runs in
constexpr const char* consoleTitle = "{application}: {operation} on COM{port}";
// A second transfer on a port whose transfer still runs; the article is the second before a vowel
constexpr const char* portBusy = "{article} {operation} on COM{port} is still running. Wait until it has ended.";
constexpr const char* portBusyArticle = "A";
constexpr const char* portBusyArticleBeforeVowel = "An";
// A port whose claim another program holds, which no Dovra window can tell the end of
constexpr const char* portHeldByAnotherProgram =
    "COM{port} is held by another program. Close that program, or choose another port.";

// Port check, with the port as its option names it
constexpr const char* portDoesNotExist = "{port}: is an invalid port number (doesn't exist?).  Please try again.";
constexpr const char* portInUse =
    "{port}: is currently in use.  Please check for apps. (Hotsync?) that are using that port and try again.";
constexpr const char* unhandledError = "Unhandled error #{number}";
// "Other" chosen, and its box names no port
constexpr const char* otherPortMissing = "Type the number of the port, 5 to 256, beside Other.";
// The one line of Other's list when the system knows no port above COM4; it names no port
constexpr const char* otherPortNoneFound = "No port above COM4 was found. Type one, COM5 to COM256.";

// A platform failure that no procedure caught
constexpr const char* uncaughtFailure = "Error {number}: {description}";

// The descriptions of the front end's own failure numbers
constexpr const char* inputPastEndOfFile = "Input past end of file";
constexpr const char* invalidPropertyValue = "Invalid property value";
constexpr const char* outOfMemory = "Out of memory";
constexpr const char* internalError = "Internal error";

// A failure that nothing could catch, shown before the program ends: the first line, then on a line
// of its own the system's exception, with its name when known, or the failure as any other is shown.
constexpr const char* crashed = "Dovra has met an error it cannot recover from and must close.";
constexpr const char* crashException = "Exception 0x{code}";
constexpr const char* crashNamedException = "Exception 0x{code}: {name}";
constexpr const char* crashNoException = "No failure was raised.";
constexpr const char* accessViolation = "access violation";
constexpr const char* stackOverflow = "stack overflow";
constexpr const char* illegalInstruction = "illegal instruction";
constexpr const char* privilegedInstruction = "privileged instruction";
constexpr const char* integerDivideByZero = "integer divide by zero";
constexpr const char* inPageError = "in-page error";
constexpr const char* heapCorruption = "heap corruption";
constexpr const char* stackBufferOverrun = "stack buffer overrun";

// Profiles
constexpr const char* profileFilter = "All Files (*.*)|*.*|Dovra Files (*.pxf)|*.pxf";
constexpr const char* needProfileName = "You must enter a valid filename";
constexpr const char* profileSaved = "The file has been saved!";
// The description of a failed Open or Save As dialog
constexpr const char* fileDialogFailed = "The file dialog failed with error {error}";
// A profile command the system refused: this first line, the profile's path on the next, then
// "Error <number>: <description>" or the reason below.
constexpr const char* profileNotOpened = "The profile could not be opened:";
constexpr const char* profileNotSaved = "The profile has not been saved:";
// The reason a save is refused for what one field holds, the field named by its label: the code
// page of profiles cannot hold a character
constexpr const char* fieldNotHeld = "The \"{label}\" field holds a character that this system's code page cannot store.";
// it holds a line break, which would end its line of the profile
constexpr const char* fieldLineBreak = "The \"{label}\" field holds a line break, which a profile cannot store.";
// its first characters are stored as the bytes that mark a file as UTF-8 or UTF-16
constexpr const char* fieldStartsAsMark =
    "The \"{label}\" field starts with characters that a profile cannot store at its start.";
// The descriptions of the profiles' own failure numbers
constexpr const char* profileTooLarge = "The file is too large to be a profile";
constexpr const char* characterNotHeld = "A character cannot be stored in this system's code page";
// The description of a name or handle that is no file on disk
constexpr const char* notDiskFile = "The name is that of a device or a pipe, not of a file on disk";

// Main window: how it is started, when the command line asks for anything but one profile
constexpr const char* startUsage =
    "Dovra is started with the name of one profile to open, or with none:\r\nDovra.exe [profile.pxf]";
// A drop that the window does not take, the two fields named by their labels
constexpr const char* dropRefused =
    "Only these can be dropped on Dovra: one profile (.pxf) anywhere on the window, one folder on "
    "\"{directory}\", or files on \"{files}\".";
// A dropped or chosen name that no command line can give pilot-xfer as it is (a line break in it)
constexpr const char* nameNotCarried =
    "\"{name}\" cannot be given to pilot-xfer as it is: no command line can carry it. Please rename it "
    "and try again.";
// The "..." beside File Name(s): the file dialog's filters
constexpr const char* chosenFilesFilter = "Organizer files (*.prc;*.pdb;*.pqa)|*.prc;*.pdb;*.pqa|All files (*.*)|*.*";
// The "..." beside DB Name(s) before any List of the session
constexpr const char* pressListFirst = "Press List first: the names to choose from are those the organizer listed.";
// The chooser's line above its list: where and when the names were listed, and how many
constexpr const char* listedOneDatabase = "Listed on {port} at {time}: 1 database";
constexpr const char* listedDatabases = "Listed on {port} at {time}: {count} databases";
// The same line when a newer List, on {port} at {time}, was not whole: the names are the older one's
constexpr const char* listUnfinished = "The List on {port} at {time} did not finish; these are from {listedTime}.";
constexpr const char* listUnfinishedOnAnotherPort =
    "The List on {port} at {time} did not finish; these are from {listedPort} at {listedTime}.";
// The "..." beside DB Name(s) when no List of the session was whole, the newest on {port} at {time}
constexpr const char* listDidNotFinish =
    "The List on {port} at {time} did not finish. Press List again: the names to choose from are those the "
    "organizer listed.";

// What a backup file's header says: why a file is not one
constexpr const char* headerTooShort = "too short for a header: {size} bytes";
constexpr const char* nameNotTerminated = "name not terminated";
constexpr const char* recordListPastEnd = "record list runs past the end";
// A file the system would not let be read, with the failure as uncaughtFailure shows it
constexpr const char* fileNotRead = "not read: {failure}";
// A header's time, and one that is 0
constexpr const char* dateAndMinute = "{year}-{month}-{day} {time}";
constexpr const char* never = "never";
// The kinds of database
constexpr const char* kindApplication = "application";
constexpr const char* kindDatabase = "database";
constexpr const char* kindClipping = "clipping";
// The attributes, in the order of their bits, and what stands between two
constexpr const char* attributeResource = "resource";
constexpr const char* attributeReadOnly = "read-only";
constexpr const char* attributeBackup = "backup";
constexpr const char* attributeInstallNewer = "OK to install newer";
constexpr const char* attributeResetAfterInstall = "reset after install";
constexpr const char* attributeCopyPrevented = "copy-prevented";
constexpr const char* attributeHidden = "hidden";
constexpr const char* attributeLaunchableData = "launchable data";
constexpr const char* attributeOpen = "open";
constexpr const char* attributeSeparator = ", ";
// On the organizer, beside the newest List
constexpr const char* onOrganizerYes = "yes";
constexpr const char* onOrganizerNo = "no";
constexpr const char* notInThisFolder = "not in this folder";
// A size in the Backup Folder window, a file's in bytes and the folder's in the largest unit
constexpr const char* sizeBytes = "{count} bytes";
constexpr const char* sizeOneByte = "1 byte";
constexpr const char* sizeKilobytes = "{count} KB";
constexpr const char* sizeMegabytes = "{count} MB";
constexpr const char* sizeGigabytes = "{count} GB";
// The line above the Backup Folder window's list: the folder, its files, their size and the newest
// backup; or how far the reading has got
constexpr const char* folderSummary = "{folder}: {files} files, {size}, last backed up {time}";
constexpr const char* folderSummaryOneFile = "{folder}: 1 file, {size}, last backed up {time}";
constexpr const char* folderSummaryNoBackup = "{folder}: {files} files, {size}";
constexpr const char* folderSummaryOneFileNoBackup = "{folder}: 1 file, {size}";
constexpr const char* folderListing = "{folder}: reading";
constexpr const char* folderReading = "{folder}: reading, {read} of {files} files";
// The second line, before any List of the session
constexpr const char* pressListToCompare = "Press List to see which of these are still on the organizer.";
// The Backup Folder command with the directory field empty or naming no folder, the field by its label
constexpr const char* needBackupFolder = "Enter the folder to show in \"{label}\".";

// Main window: the captions of its controls and menus
namespace caption {
constexpr const char* Backup = "Backup";
constexpr const char* Restore = "Restore";
constexpr const char* Update = "Update";
constexpr const char* Sync = "Sync";
constexpr const char* Install = "Install";
constexpr const char* Merge = "Merge";
constexpr const char* Fetch = "Fetch";
constexpr const char* Delete = "Delete";
constexpr const char* Purge = "Purge";
constexpr const char* List = "List";
constexpr const char* Label1 = "Backup/Restore/Update/Sync Directory";
constexpr const char* Label2 = "File Name(s)";
constexpr const char* Label3 = "DB Name(s)";
constexpr const char* ROM = "List RAM and ROM?";
constexpr const char* EXCLUDE = "Exclude files?";
constexpr const char* Frame1 = "Communication Port";
constexpr const char* Frame2 = "Communication Speed";
constexpr const char* COMR[] = {"COM1", "COM2", "COM3", "COM4", "Other"};
// The accessible name of the box beside "Other"; never shown
constexpr const char* OtherPortName = "Other port";
constexpr const char* SPEED[] = {"2400", "4800", "9600", "19200", "38400", "57600"};
constexpr const char* File = "File";
constexpr const char* Open = "Open Profile";
constexpr const char* Save = "Save Profile";
constexpr const char* Saveas = "Save Profile As...";
constexpr const char* clearem = "Clear Fields";
constexpr const char* Exit = "Exit";
constexpr const char* Help = "Help";
constexpr const char* About = "About";
constexpr const char* View = "View";
constexpr const char* TransferLog = "Transfer Log";
// The Transfer Log window
constexpr const char* logWindowTitle = "Transfer Log - Dovra";
constexpr const char* logLabel = "Transfers of this session:";
constexpr const char* logCopy = "Copy";
constexpr const char* logSaveAs = "Save As...";
constexpr const char* logClear = "Clear";
constexpr const char* logClose = "Close";
constexpr const char* BackupFolder = "Backup Folder";
// The Backup Folder window
constexpr const char* folderWindowTitle = "Backup Folder - Dovra";
constexpr const char* folderListName = "Backup files";
constexpr const char* folderInstall = "Install Selected";
constexpr const char* folderFetch = "Fetch Selected";
constexpr const char* folderRefresh = "Refresh";
constexpr const char* folderClose = "Close";
constexpr const char* folderColumns[] = {"Database", "Kind",     "Type",       "Creator", "Records",        "Size",
                                         "Modified", "Backed up", "Attributes", "File",    "On the organizer"};
// The buttons beside the three text fields, and the names screen readers give them
constexpr const char* choose = "...";
constexpr const char* ChooseDirectory = "Choose the directory";
constexpr const char* ChooseFiles = "Choose files";
constexpr const char* ChooseDatabases = "Choose databases";
// The chooser of databases
constexpr const char* chooserTitle = "Choose Databases - Dovra";
constexpr const char* chooserOk = "OK";
constexpr const char* chooserCancel = "Cancel";
}  // namespace caption

// About box: five paragraphs, joined by a lone carriage return each
constexpr const char* aboutParagraphs[] = {
    "Dovra vs 1.1 - A GUI interface for the Pilot-Xfer program Win32 version (Pilot-Xfer is "
    "required in order to use this program and it must be in the path)",
    "This program is given out free of charge under the MIT License, as is and without warranty of any kind.",
    "You are completely responsible for anything that happens to you, your computer, your "
    "friend's computer, and anyone's anything as a result of using, downloading or doing "
    "anything with this program!",
    "Written by the Dovra developers; you are welcome to use it freely and to pass it on.",
    "If you need help, please consult the Pilot-Xfer documentation",
};

}  // namespace text
