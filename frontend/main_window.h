// The main window as data: its controls and their layout in twips, its menus, the routing of every
// click to its handler, and the window's own commands About and Exit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "form.h"
#include "main_window_ids.h"

enum class ControlKind { CommandButton, Label, TextBox, CheckBox, Frame, OptionButton };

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
};

// The window's client area below the menu bar.
constexpr int clientWidthTwips = 7020;
constexpr int clientHeightTwips = 5700;

// Every control, in the order the window creates them, which is the keyboard's Tab order.
std::span<const ControlEntry> controlLayout();

// The control's rectangle in the window's client area, its container's offset added.
TwipsRect windowRect(const ControlEntry& control);

struct MenuItemEntry {
    int id;
    const char* caption;
};

struct MenuEntry {
    const char* caption;
    std::span<const MenuItemEntry> items;
};

// The menu bar, menus and items in their order.
std::span<const MenuEntry> menuBar();

// How the window's own commands end the program.
class WindowLifetime {
public:
    virtual ~WindowLifetime() = default;
    // Ends the program at once: no question, nothing saved.
    virtual void close() = 0;
};

// Everything a handler routed from the window may reach.
struct CommandTarget {
    Form& form;
    WindowLifetime& window;
};

// Runs the handler routed to the control or menu id, with the failure report of the window
// around it. False when nothing is routed to the id: typing, options, check boxes, Enter, Escape.
bool runCommand(CommandTarget& target, int id);

// The five paragraphs of the About box, joined by a lone carriage return each.
std::string aboutText();

void About_Click(MsgBox& msgBox);
void Exit_Click(WindowLifetime& window);
