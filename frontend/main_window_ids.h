// The fixed ids of the main window's controls and menu commands, shared with the tests that drive it.
#pragma once

namespace ids {

// The window class of the main window, whose caption is the application title.
constexpr const char* mainWindowClass = "DovraMainWindow";

// No id may be 1 or 2: Enter in a text box and Escape arrive as WM_COMMAND IDOK and IDCANCEL,
// and neither must reach a handler.
enum Control : int {
    Backup = 101,
    Restore,
    Update,
    Sync,
    Fetch,
    Merge,
    Install,
    Delete,
    List,
    Purge,

    Label1 = 121,
    BDIR,
    Label2,
    FNAME,
    Label3,
    DBNAME,
    ROM,
    EXCLUDE,
    Frame1,
    Frame2,
    // The box beside Other, and the label, never shown, that gives it its accessible name.
    OtherPortName,
    OtherPort,
    // The "..." beside each text field.
    ChooseDirectory,
    ChooseFiles,
    ChooseDatabases,

    // COMR element i has the id COMR + i, SPEED element i the id SPEED + i.
    COMR = 141,
    SPEED = 151,

    // Along the bottom edge, outside the layout's table: the system sizes it.
    StatusBar = 171,
};

enum Menu : int {
    Open = 201,
    Save,
    Saveas,
    clearem,
    Exit,
    About,
    TransferLog,
    BackupFolder,
};

// The chooser of databases: its OK and Cancel are the dialog's own IDOK and IDCANCEL.
namespace chooserids {
enum Control : int {
    Heading = 301,
    List,
};
}  // namespace chooserids

}  // namespace ids
