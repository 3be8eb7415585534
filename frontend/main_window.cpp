// The main window as data: its controls and their layout in twips, its menus, the routing of every
// click to its handler, and the window's own commands About and Exit.
#include "main_window.h"

#include <algorithm>

#include "field_rules.h"
#include "messages.h"
#include "profiles.h"
#include "transfers.h"
#include "uncaught.h"

namespace {

using enum ControlKind;

constexpr ControlEntry transferButton(int id, const char* caption, int top, bool startsGroup = false)
{
    return {id, CommandButton, caption, {120, top, 1695, 375}, 0, startsGroup};
}

constexpr ControlEntry option(int id, const char* caption, int frame, TwipsRect rect, bool startsGroup = false)
{
    return {id, OptionButton, caption, rect, frame, startsGroup};
}

// The Tab order puts COM3 and COM4 after EXCLUDE, but the four port buttons must stay together
// in creation order to form one arrow-key group whose click clears only its own members. So the
// group takes the place of its first member, COM1: Tab reaches the port group (at its selected
// button) after the frames and before the speeds, whichever port is selected.
constexpr ControlEntry layout[] = {
    transferButton(ids::Backup, text::caption::Backup, 120, true),
    transferButton(ids::Restore, text::caption::Restore, 600),
    transferButton(ids::Update, text::caption::Update, 1080),
    transferButton(ids::Sync, text::caption::Sync, 1560),
    transferButton(ids::Fetch, text::caption::Fetch, 3000),
    transferButton(ids::Merge, text::caption::Merge, 2520),
    transferButton(ids::Install, text::caption::Install, 2040),
    transferButton(ids::Delete, text::caption::Delete, 3480),
    transferButton(ids::List, text::caption::List, 4440),
    transferButton(ids::Purge, text::caption::Purge, 3960),
    {ids::Label1, Label, text::caption::Label1, {3360, 720, 2895, 255}, 0, false},
    {ids::BDIR, TextBox, "", {3000, 960, 3615, 375}, 0, false},
    {ids::Label2, Label, text::caption::Label2, {4320, 1560, 975, 255}, 0, false},
    {ids::FNAME, TextBox, "", {3000, 1920, 3615, 375}, 0, false},
    {ids::Label3, Label, text::caption::Label3, {4320, 2520, 975, 255}, 0, false},
    {ids::DBNAME, TextBox, "", {3000, 2880, 3615, 375}, 0, false},
    {ids::ROM, CheckBox, text::caption::ROM, {120, 4920, 1815, 255}, 0, false},
    {ids::Frame1, Frame, text::caption::Frame1, {2880, 3360, 1695, 1815}, 0, false},
    {ids::Frame2, Frame, text::caption::Frame2, {4920, 3360, 1815, 1815}, 0, false},
    option(ids::COMR + 0, text::caption::COMR[0], ids::Frame1, {360, 240, 855, 255}, true),
    option(ids::COMR + 1, text::caption::COMR[1], ids::Frame1, {360, 600, 855, 255}),
    option(ids::COMR + 2, text::caption::COMR[2], ids::Frame1, {360, 960, 855, 255}),
    option(ids::COMR + 3, text::caption::COMR[3], ids::Frame1, {360, 1320, 855, 255}),
    option(ids::SPEED + 0, text::caption::SPEED[0], ids::Frame2, {360, 240, 735, 255}, true),
    option(ids::SPEED + 1, text::caption::SPEED[1], ids::Frame2, {360, 480, 975, 255}),
    option(ids::SPEED + 2, text::caption::SPEED[2], ids::Frame2, {360, 720, 855, 255}),
    option(ids::SPEED + 3, text::caption::SPEED[3], ids::Frame2, {360, 960, 975, 255}),
    option(ids::SPEED + 4, text::caption::SPEED[4], ids::Frame2, {360, 1200, 855, 255}),
    option(ids::SPEED + 5, text::caption::SPEED[5], ids::Frame2, {360, 1440, 855, 255}),
    {ids::EXCLUDE, CheckBox, text::caption::EXCLUDE, {120, 5280, 1455, 255}, 0, true},
};

constexpr MenuItemEntry fileMenu[] = {
    {ids::Open, text::caption::Open},       {ids::Save, text::caption::Save},
    {ids::Saveas, text::caption::Saveas},   {ids::clearem, text::caption::clearem},
    {ids::Exit, text::caption::Exit},
};

constexpr MenuItemEntry helpMenu[] = {
    {ids::About, text::caption::About},
};

constexpr MenuEntry menus[] = {
    {text::caption::File, fileMenu},
    {text::caption::Help, helpMenu},
};

// Each transfer button is an indexed group of one element; its handler gets the element number.
struct TransferRoute {
    int id;
    int16_t element;
    void (*click)(Form&, int16_t);
};

constexpr TransferRoute transferRoutes[] = {
    {ids::Backup, 0, Backup_Click},   {ids::Restore, 1, Restore_Click}, {ids::Update, 1, Update_Click},
    {ids::Sync, 2, Sync_Click},       {ids::Install, 5, Install_Click}, {ids::Merge, 4, Merge_Click},
    {ids::Fetch, 3, Fetch_Click},     {ids::Delete, 6, Delete_Click},   {ids::Purge, 10, Purge_Click},
    {ids::List, 9, List_Click},
};

struct MenuRoute {
    int id;
    void (*click)(CommandTarget&);
};

constexpr MenuRoute menuRoutes[] = {
    {ids::Open, [](CommandTarget& t) { Open_Click(t.form); }},
    {ids::Save, [](CommandTarget& t) { Save_Click(t.form); }},
    {ids::Saveas, [](CommandTarget& t) { Saveas_Click(t.form); }},
    {ids::clearem, [](CommandTarget& t) { clearem_Click(t.form.fields); }},
    {ids::Exit, [](CommandTarget& t) { Exit_Click(t.window); }},
    {ids::About, [](CommandTarget& t) { About_Click(t.form.msgBox); }},
};

template <typename Route>
const Route* findRoute(std::span<const Route> routes, int id)
{
    const auto found = std::find_if(routes.begin(), routes.end(), [id](const Route& r) { return r.id == id; });
    return found == routes.end() ? nullptr : &*found;
}

const ControlEntry* findControl(int id)
{
    return findRoute(controlLayout(), id);
}

}  // namespace

std::span<const ControlEntry> controlLayout()
{
    return layout;
}

TwipsRect windowRect(const ControlEntry& control)
{
    TwipsRect rect = control.rect;
    if (const ControlEntry* frame = control.container ? findControl(control.container) : nullptr) {
        rect.left += frame->rect.left;
        rect.top += frame->rect.top;
    }
    return rect;
}

std::span<const MenuEntry> menuBar()
{
    return menus;
}

bool runCommand(CommandTarget& target, int id)
{
    if (const auto* route = findRoute<TransferRoute>(transferRoutes, id)) {
        runHandler(target.form.msgBox, [&] { route->click(target.form, route->element); });
        return true;
    }
    if (const auto* route = findRoute<MenuRoute>(menuRoutes, id)) {
        runHandler(target.form.msgBox, [&] { route->click(target); });
        return true;
    }
    return false;
}

std::string aboutText()
{
    std::string joined;
    for (const char* paragraph : text::aboutParagraphs) {
        if (!joined.empty()) joined += '\r';
        joined += paragraph;
    }
    return joined;
}

void About_Click(MsgBox& msgBox)
{
    msgBox.show(aboutText());
}

void Exit_Click(WindowLifetime& window)
{
    window.close();
}
