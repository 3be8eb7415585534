// The main window as data: its controls and their layout in twips, its menus, each row with the
// handler its click runs, and the window's own commands About and Exit.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "choosers.h"
#include "form.h"
#include "listed_databases.h"
#include "main_window_ids.h"
#include "transfer_log.h"

// How the program ends.
class FolderView;

class WindowLifetime {
public:
    virtual ~WindowLifetime() = default;
    // Ends the program: no question, nothing saved.
    virtual void close() = 0;
};

// Runs the window's commands, each with the failure report around it. A close asked for while one
// runs arrives through the modal loop of its message box or file dialog; it waits until the
// command has ended, since destroying the window would pull it from under its own dialog. When no
// command runs, a close is at once.
class CommandRunner : public WindowLifetime {
public:
    CommandRunner(MsgBox& msgBox, WindowLifetime& window) : msgBox_(msgBox), window_(window) {}

    // Also for work that is no click, such as a message shown from the message loop: it counts as a
    // running command too. Runs may nest; the close waits for the outermost.
    void run(const std::function<void()>& work);

    // Runs a command the user or another program asked for, unless one already runs: its box or
    // dialog is up, and a second one would open inside it, with a command of its own under the
    // first one's loop. False when the command was dropped for that.
    bool runAlone(const std::function<void()>& work);

    void close() override;

    // True while a command runs: its message box or file dialog is up, and the window takes nothing
    // that would change its fields under it.
    bool running() const { return running_ > 0; }

private:
    MsgBox& msgBox_;
    WindowLifetime& window_;
    int running_ = 0;
    bool closeAsked_ = false;
};

// Everything a handler routed from the window may reach.
struct CommandTarget {
    Form& form;
    CommandRunner& commands;
    TransferLog& transferLog;
    Choosers& choosers;
    const ListedDatabases& listed;
    // The Backup Folder window, which only the program's window has.
    FolderView* backupFolder = nullptr;
};

// What a click or a menu command runs.
using Click = void (*)(CommandTarget&);

// A NameLabel is never shown: screen readers name the control after it by its caption. A
// DropDownBox is a text box with a list to choose from; its height is its own without the list.
enum class ControlKind { CommandButton, Label, TextBox, CheckBox, Frame, OptionButton, NameLabel, DropDownBox };

// Whether the control shows its caption: the boxes show what is typed in them instead.
bool showsCaption(ControlKind kind);

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

struct ControlEntry {
    int id;
    ControlKind kind;
    const char* caption;
    // Measured from the top-left corner of the container's client area.
    TwipsRect rect;
    // 0 for the window itself, otherwise the id of the frame that holds the control.
    int container;
    // The first control of a keyboard group: arrow keys move within a group, and an option
    // button clears the others of its group only.
    bool startsGroup;
    // Null for a control whose click only changes its own value.
    Click click;
    // What screen readers call a control whose caption does not say what it does; null for the others.
    const char* accessibleName = nullptr;
};

// The window's client area below the menu bar.
constexpr int clientWidthTwips = 7020;
constexpr int clientHeightTwips = 5700;

// Every control, in the order the window creates them, which is the keyboard's Tab order.
std::span<const ControlEntry> controlLayout();

// The control with the id, or null.
const ControlEntry* findControl(int id);

// The option buttons selected when the window opens: those that Clear Fields selects, so that the
// window starts cleared without running it.
bool chosenAtStart(int id);

// The control's rectangle in the window's client area, its container's offset added.
TwipsRect windowRect(const ControlEntry& control);

struct MenuItemEntry {
    int id;
    const char* caption;
    Click click;
    // The command only asks for the close, which waits for a running command itself: it is never
    // dropped for one.
    bool onlyCloses = false;
};

struct MenuEntry {
    const char* caption;
    std::span<const MenuItemEntry> items;
};

// The menu bar, menus and items in their order.
std::span<const MenuEntry> menuBar();

// Runs the click of the control or menu item with the id as a command of target.commands, which
// drops it while another command runs. False when the id has none: typing, options, check boxes,
// Enter, Escape.
bool runCommand(CommandTarget& target, int id);

// The five paragraphs of the About box, joined by a lone carriage return each.
std::string aboutText();

void About_Click(MsgBox& msgBox);
void Exit_Click(WindowLifetime& window);
