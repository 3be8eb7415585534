// The Backup Folder window as data and commands: its controls in Tab order and where each sits as
// the window is resized, the View command that opens it, and what its buttons put in the fields.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "choosers.h"
#include "form.h"
#include "listed_databases.h"
#include "window_edges.h"

namespace folderids {

constexpr const char* windowClass = "DovraBackupFolder";

enum Control : int {
    Summary = 401,
    Listing,
    Files,
    Install,
    Fetch,
    Refresh,
    // Escape, which the dialog manager sends as IDCANCEL, is the same as a click on Close.
    Close = 2,
};

}  // namespace folderids

enum class FolderControlKind { Label, List, Button };

// What the window's buttons do; the window's platform side does it.
class FolderCommands {
public:
    virtual ~FolderCommands() = default;
    virtual void installSelected() = 0;
    virtual void fetchSelected() = 0;
    virtual void refresh() = 0;
    virtual void close() = 0;
};

using FolderClick = void (FolderCommands::*)();

struct FolderControlEntry {
    int id;
    FolderControlKind kind;
    // A list's caption is its accessible name.
    const char* caption;
    Edges edges;
    FolderClick click = nullptr;  // a button's
};

// Every control, in the order the window creates them, which is the keyboard's Tab order.
std::span<const FolderControlEntry> folderWindowLayout();

// The list's columns in the order of FolderColumn: the header's caption, the width at 96 DPI, and
// whether its numbers line up at the right.
struct FolderColumnEntry {
    const char* caption;
    int width;
    bool numbers;
};
std::span<const FolderColumnEntry> folderColumns();

// The client area the window opens with, and the least it may be resized to, at 96 DPI.
constexpr int folderClientWidth = 860;
constexpr int folderClientHeight = 440;
constexpr int folderMinClientWidth = 480;
constexpr int folderMinClientHeight = 220;

// The window, as the View command sees it: shown for the folder, its rows set beside the List.
class FolderView {
public:
    virtual ~FolderView() = default;
    virtual void open(const std::string& folder, const std::optional<DatabaseListing>& listing) = 0;
};

// The View command: the folder that the directory field names, as a Backup would take it; an empty
// field, or one that names no folder, is refused with one message naming the field.
void showBackupFolder(Form& form, const Choosers& choosers, FolderView& view, const ListedDatabases& listed);

// Install Selected: the files' paths into File Name(s), as the file dialog's choice puts them.
void installSelected(Form& form, const std::vector<std::string>& paths);
// Fetch Selected: the databases' names into DB Name(s), as the chooser writes them.
void fetchSelected(Form& form, const std::vector<std::string>& names);
