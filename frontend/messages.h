// Every text the front end shows to its user, in one place.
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
// A field whose text the system's code pages cannot carry: the field's label stands between the two
constexpr const char* cannotPassStart = "The text in \"";
constexpr const char* cannotPassEnd =
    "\" holds a character that this system's code page cannot pass to pilot-xfer. Please change it and "
    "try again.";
// A command line longer than cmd reads: the limit stands between the two
constexpr const char* lineTooLongStart = "The pilot-xfer command would be longer than the ";
constexpr const char* lineTooLongEnd =
    " characters that the command interpreter reads of one line. Please shorten the text in the fields "
    "and try again.";
// The command file's name and then its folder follow each, and then "Error " and the failure
constexpr const char* commandFileStart = "The command file ";
constexpr const char* commandFileIn = " cannot be written in ";
// A transfer whose pilot-xfer failed: the operation's caption stands first
constexpr const char* transferFailed = " failed: pilot-xfer ended with status ";
constexpr const char* pilotXferNotFound =
    " failed: pilot-xfer was not found. It is looked for in the current folder, then on the PATH.";
// A transfer that ended with status 0 but told of files that failed: the operation's caption first,
// pilot-xfer's lines after it
constexpr const char* finishedWithErrors = " finished with errors:";
// A transfer stopped from its console: the operation's caption, this, then the key
constexpr const char* wasStoppedWith = " was stopped with ";
constexpr const char* keyCtrlC = "Ctrl+C";
constexpr const char* keyCtrlBreak = "Ctrl+Break";

// How a transfer went, in its entry's header and in the status bar; the status follows the third
constexpr const char* endedFinished = "finished";
constexpr const char* endedWithErrors = "finished with errors";
constexpr const char* endedWithStatus = "failed with status ";
constexpr const char* endedNotFound = "pilot-xfer not found";
constexpr const char* endedConsoleClosed = "console closed";
// Then the key
constexpr const char* endedStoppedWith = "stopped with ";
// The first line of the console's text in an entry that lacks its start
constexpr const char* startScrolledOut = "(the first lines scrolled out of the console)";
// In the header, after the words of a transfer that ended with status 0: the status
constexpr const char* entryStatus = ", status ";
// The header: the date and time, the caption, then these between the port's number, the speed,
// the ending and the duration
constexpr const char* entryOnPort = " on COM";
constexpr const char* entryAtSpeed = " at ";
constexpr const char* entryEnding = ": ";
constexpr const char* entryDuration = ", ";
// Said once a session when the log file cannot be written: its path, if known, and the failure follow
constexpr const char* logFileNotWritten = "This session's transfers are not kept in the log file";
// The log window's Save As that the system refused, as for a profile: the path on the next line,
// then "Error <number>: <description>"
constexpr const char* logNotSaved = "The transfer log has not been saved:";
constexpr const char* logFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// The status bar. At start:
constexpr const char* statusReady = "Ready.";
// While transfers run, for each: the caption, statusOnPort, the port number, statusRunning and how
// long it has run; statusBetween between two
constexpr const char* statusOnPort = " on COM";
constexpr const char* statusRunning = " running, ";
constexpr const char* statusBetween = "; ";
// Once the last has ended: the caption, statusOnPort, the port number, statusHow, how it went (as in
// the log's header), statusEndedAt, the time, statusAfter, how long it ran, then statusLine and a
// line of pilot-xfer's, when it printed one
constexpr const char* statusHow = " ";
constexpr const char* statusEndedAt = " at ";
constexpr const char* statusAfter = " after ";
constexpr const char* statusLine = ": ";

// The title of the console a transfer runs in: the application's title, this, the operation's
// caption, consoleTitleOn and the port number
constexpr const char* consoleTitleAfterApplication = ": ";
constexpr const char* consoleTitleOn = " on COM";
// A second transfer on a port whose transfer still runs: the article (the second before a vowel),
// the running operation's caption, portBusyOn, the port number and portBusyEnd
constexpr const char* portBusyArticle = "A ";
constexpr const char* portBusyArticleBeforeVowel = "An ";
constexpr const char* portBusyOn = " on COM";
constexpr const char* portBusyEnd = " is still running. Wait until it has ended.";

// Port check: "COM" and the port number stand before the first two
constexpr const char* portDoesNotExist = ": is an invalid port number (doesn't exist?).  Please try again.";
constexpr const char* portInUse =
    ": is currently in use.  Please check for apps. (Hotsync?) that are using that port and try again.";
constexpr const char* unhandledError = "Unhandled error #";
// "Other" chosen, and its box names no port
constexpr const char* otherPortMissing = "Type the number of the port, 5 to 256, beside Other.";

// A platform failure that no procedure caught: "Error ", its number, ": " and its description
constexpr const char* uncaughtFailure = "Error ";

// The descriptions of the front end's own failure numbers
constexpr const char* inputPastEndOfFile = "Input past end of file";
constexpr const char* invalidPropertyValue = "Invalid property value";
constexpr const char* outOfMemory = "Out of memory";
constexpr const char* internalError = "Internal error";

// A failure that nothing could catch, shown before the program ends: the first line, then
// "Exception 0x", the system's code in hexadecimal and its name when known, or the failure as any
// other is shown.
constexpr const char* crashed = "Dovra has met an error it cannot recover from and must close.";
constexpr const char* crashException = "Exception 0x";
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
// The description of a failed Open or Save As dialog, before the dialog's error code
constexpr const char* fileDialogFailed = "The file dialog failed with error ";
// A profile command the system refused: this first line, the profile's path on the next, then
// "Error <number>: <description>" or the reason below.
constexpr const char* profileNotOpened = "The profile could not be opened:";
constexpr const char* profileNotSaved = "The profile has not been saved:";
// The reason a save is refused for what one field holds: fieldNotHeld, the caption of the field's
// label, then one of the endings.
constexpr const char* fieldNotHeld = "The \"";
// when the code page of profiles cannot hold a character
constexpr const char* fieldNotHeldEnd = "\" field holds a character that this system's code page cannot store.";
// when it holds a line break, which would end its line of the profile
constexpr const char* fieldLineBreakEnd = "\" field holds a line break, which a profile cannot store.";
// when its first characters are stored as the bytes that mark a file as UTF-8 or UTF-16
constexpr const char* fieldStartsAsMarkEnd =
    "\" field starts with characters that a profile cannot store at its start.";
// The descriptions of the profiles' own failure numbers
constexpr const char* profileTooLarge = "The file is too large to be a profile";
constexpr const char* characterNotHeld = "A character cannot be stored in this system's code page";
// The description of a name or handle that is no file on disk
constexpr const char* notDiskFile = "The name is that of a device or a pipe, not of a file on disk";

// Main window: how it is started, when the command line asks for anything but one profile
constexpr const char* startUsage =
    "Dovra is started with the name of one profile to open, or with none:\r\nDovra.exe [profile.pxf]";
// A drop that the window does not take: the labels of the two fields stand between the three
constexpr const char* dropRefusedStart =
    "Only these can be dropped on Dovra: one profile (.pxf) anywhere on the window, one folder on \"";
constexpr const char* dropRefusedMiddle = "\", or files on \"";
constexpr const char* dropRefusedEnd = "\".";
// A dropped or chosen path that variable expansion would change: the path stands between the two
constexpr const char* pathExpandsStart = "The path \"";
constexpr const char* pathExpandsEnd =
    "\" holds the name of a set variable between two % signs, and pilot-xfer would be given that "
    "variable's value in its place. Please rename the file or folder and try again.";
// The "..." beside File Name(s): the file dialog's filters
constexpr const char* chosenFilesFilter = "Organizer files (*.prc;*.pdb;*.pqa)|*.prc;*.pdb;*.pqa|All files (*.*)|*.*";
// The "..." beside DB Name(s) before any List of the session
constexpr const char* pressListFirst = "Press List first: the names to choose from are those the organizer listed.";
// The chooser's line above its list: listedOn, the port, listedAt, the time, listedCount, the number
// of names and one of the two last
constexpr const char* listedOn = "Listed on ";
constexpr const char* listedAt = " at ";
constexpr const char* listedCount = ": ";
constexpr const char* listedDatabase = " database";
constexpr const char* listedDatabases = " databases";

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
