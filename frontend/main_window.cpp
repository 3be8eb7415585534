#include "main_window.h"

#include <algorithm>

#include "field_rules.h"
#include "folder_window.h"
#include "messages.h"
#include "profiles.h"
#include "transfers.h"
#include "uncaught.h"

namespace {

using enum ControlKind;

// Each transfer button is an indexed group of one element; its handler gets the element number.
template <void (*transfer)(Form&, int16_t), int16_t element>
void clickTransfer(CommandTarget& target)
{
    // Handler and element number are template arguments, so each pair gives a plain function that
    // fits the Click pointer; a lambda capturing them would not convert.
    transfer(target.form, element);
}

// The buttons share one column, and their tops lie 480 twips apart. Rows are listed in Tab order,
// not from top to bottom: Fetch at 3000 comes before Merge at 2520 and Install at 2040.
constexpr ControlEntry transferButton(int id, const char* caption, int top, Click click, bool startsGroup = false)
{
    return {id, CommandButton, caption, {120, top, 1695, 375}, 0, startsGroup, click};
}

// The rectangle is relative to the frame. The null click makes runCommand return false for these
// ids.
constexpr ControlEntry option(int id, const char* caption, int frame, TwipsRect rect, bool startsGroup = false)
{
    return {id, OptionButton, caption, rect, frame, startsGroup, nullptr};
}

// Other's button under COM4, a little closer than the four are to each other, and its box on a row
// of its own below it, wide enough for COM256 in today's fonts. The two frames grow by what the
// rows need, stay of a height and end inside the window.
constexpr TwipsRect otherPortOption{360, 1620, 855, 255};
constexpr TwipsRect otherPortBox{360, 1920, 1215, 300};
constexpr int portFrameHeight = 2310;

// The "..." at the right end of a text field's row: the field's top and height, inside the window.
constexpr ControlEntry chooseButton(int id, int top, const char* name, Click click)
{
    return {id, CommandButton, text::caption::choose, {6660, top, 300, 375}, 0, false, click, name};
}

// The Tab order puts COM3 and COM4 after EXCLUDE, but the four port buttons must stay together
// in creation order to form one arrow-key group whose click clears only its own members. So the
// group takes the place of its first member, COM1: Tab reaches the port group (at its selected
// button) after the frames and before the speeds, whichever port is selected. Other's box follows
// its group, and a label of its own ends the group.
constexpr ControlEntry layout[] = {
    transferButton(ids::Backup, text::caption::Backup, 120, clickTransfer<Backup_Click, 0>, true),
    transferButton(ids::Restore, text::caption::Restore, 600, clickTransfer<Restore_Click, 1>),
    transferButton(ids::Update, text::caption::Update, 1080, clickTransfer<Update_Click, 1>),
    transferButton(ids::Sync, text::caption::Sync, 1560, clickTransfer<Sync_Click, 2>),
    transferButton(ids::Fetch, text::caption::Fetch, 3000, clickTransfer<Fetch_Click, 3>),
    transferButton(ids::Merge, text::caption::Merge, 2520, clickTransfer<Merge_Click, 4>),
    transferButton(ids::Install, text::caption::Install, 2040, clickTransfer<Install_Click, 5>),
    transferButton(ids::Delete, text::caption::Delete, 3480, clickTransfer<Delete_Click, 6>),
    transferButton(ids::List, text::caption::List, 4440, clickTransfer<List_Click, 9>),
    transferButton(ids::Purge, text::caption::Purge, 3960, clickTransfer<Purge_Click, 10>),
    {ids::Label1, Label, text::caption::Label1, {3360, 720, 2895, 255}, 0, false, nullptr},
    {ids::BDIR, TextBox, "", {3000, 960, 3615, 375}, 0, false, nullptr},
    chooseButton(ids::ChooseDirectory, 960, text::caption::ChooseDirectory,
                 [](CommandTarget& t) { chooseDirectory(t.form, t.choosers); }),
    {ids::Label2, Label, text::caption::Label2, {4320, 1560, 975, 255}, 0, false, nullptr},
    {ids::FNAME, TextBox, "", {3000, 1920, 3615, 375}, 0, false, nullptr},
    chooseButton(ids::ChooseFiles, 1920, text::caption::ChooseFiles,
                 [](CommandTarget& t) { chooseFiles(t.form, t.choosers); }),
    {ids::Label3, Label, text::caption::Label3, {4320, 2520, 975, 255}, 0, false, nullptr},
    {ids::DBNAME, TextBox, "", {3000, 2880, 3615, 375}, 0, false, nullptr},
    chooseButton(ids::ChooseDatabases, 2880, text::caption::ChooseDatabases,
                 [](CommandTarget& t) { chooseDatabases(t.form, t.choosers, t.listed); }),
    {ids::ROM, CheckBox, text::caption::ROM, {120, 4920, 1815, 255}, 0, false, nullptr},
    {ids::Frame1, Frame, text::caption::Frame1, {2880, 3360, 1695, portFrameHeight}, 0, false, nullptr},
    {ids::Frame2, Frame, text::caption::Frame2, {4920, 3360, 1815, portFrameHeight}, 0, false, nullptr},
    option(ids::COMR + 0, text::caption::COMR[0], ids::Frame1, {360, 240, 855, 255}, true),
    option(ids::COMR + 1, text::caption::COMR[1], ids::Frame1, {360, 600, 855, 255}),
    option(ids::COMR + 2, text::caption::COMR[2], ids::Frame1, {360, 960, 855, 255}),
    option(ids::COMR + 3, text::caption::COMR[3], ids::Frame1, {360, 1320, 855, 255}),
    option(ids::COMR + otherPortIndex, text::caption::COMR[otherPortIndex], ids::Frame1, otherPortOption),
    {ids::OtherPortName, NameLabel, text::caption::OtherPortName, otherPortBox, ids::Frame1, true, nullptr},
    {ids::OtherPort, DropDownBox, "", otherPortBox, ids::Frame1, false, nullptr},
    option(ids::SPEED + 0, text::caption::SPEED[0], ids::Frame2, {360, 240, 735, 255}, true),
    option(ids::SPEED + 1, text::caption::SPEED[1], ids::Frame2, {360, 480, 975, 255}),
    option(ids::SPEED + 2, text::caption::SPEED[2], ids::Frame2, {360, 720, 855, 255}),
    option(ids::SPEED + 3, text::caption::SPEED[3], ids::Frame2, {360, 960, 975, 255}),
    option(ids::SPEED + 4, text::caption::SPEED[4], ids::Frame2, {360, 1200, 855, 255}),
    option(ids::SPEED + 5, text::caption::SPEED[5], ids::Frame2, {360, 1440, 855, 255}),
    {ids::EXCLUDE, CheckBox, text::caption::EXCLUDE, {120, 5280, 1455, 255}, 0, true, nullptr},
};

constexpr MenuItemEntry fileMenu[] = {
    {ids::Open, text::caption::Open, [](CommandTarget& t) { Open_Click(t.form); }},
    {ids::Save, text::caption::Save, [](CommandTarget& t) { Save_Click(t.form); }},
    {ids::Saveas, text::caption::Saveas, [](CommandTarget& t) { Saveas_Click(t.form); }},
    {ids::clearem, text::caption::clearem, [](CommandTarget& t) { clearem_Click(t.form.fields); }},
    {ids::Exit, text::caption::Exit, [](CommandTarget& t) { Exit_Click(t.commands); }, true},
};

constexpr MenuItemEntry viewMenu[] = {
    {ids::TransferLog, text::caption::TransferLog, [](CommandTarget& t) { t.transferLog.open(); }},
    {ids::BackupFolder, text::caption::BackupFolder,
     [](CommandTarget& t) {
         if (t.backupFolder) showBackupFolder(t.form, t.choosers, *t.backupFolder, t.listed);
     }},
};

constexpr MenuItemEntry helpMenu[] = {
    {ids::About, text::caption::About, [](CommandTarget& t) { About_Click(t.form.msgBox); }},
};

constexpr MenuEntry menus[] = {
    {text::caption::File, fileMenu},
    {text::caption::View, viewMenu},
    {text::caption::Help, helpMenu},
};

// The pointer leads into the table itself. The first match wins, so an id must be unique.
template <typename Row>
const Row* findRow(std::span<const Row> rows, int id)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [id](const Row& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

const MenuItemEntry* findMenuItem(int id)
{
    for (const MenuEntry& menu : menus)
        if (const MenuItemEntry* item = findRow(menu.items, id)) return item;
    return nullptr;
}

Click clickOf(int id)
{
    if (const ControlEntry* control = findControl(id)) return control->click;
    const MenuItemEntry* item = findMenuItem(id);
    return item ? item->click : nullptr;
}

bool onlyCloses(int id)
{
    const MenuItemEntry* item = findMenuItem(id);
    return item && item->onlyCloses;
}

// Counts a running command for as long as it runs, however it ends.
class Running {
public:
    explicit Running(int& count) : count_(count) { ++count_; }
    ~Running() { --count_; }
    // A copy would lower the count a second time in its destructor.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    int& count_;
};

}  // namespace

void CommandRunner::run(const std::function<void()>& work)
{
    {
        // The inner block ends this object before the count is tested below; otherwise the
        // outermost run would still see 1 and never close.
        const Running running(running_);
        runHandler(msgBox_, work);
    }
    // With one run inside another, the inner one leaves the count at 1, so the close stays pending
    // for the outer one.
    if (running_ == 0 && closeAsked_) {
        // Cleared first, so a run started from within close() does not close again.
        closeAsked_ = false;
        window_.close();
    }
}

bool CommandRunner::runAlone(const std::function<void()>& work)
{
    if (running()) return false;
    run(work);
    return true;
}

void CommandRunner::close()
{
    // Repeated requests during a command set the same flag and lead to one close.
    if (running_ > 0)
        closeAsked_ = true;
    else
        window_.close();
}

bool showsCaption(ControlKind kind)
{
    return kind != TextBox && kind != DropDownBox && kind != NameLabel;
}

std::span<const ControlEntry> controlLayout()
{
    return layout;
}

const ControlEntry* findControl(int id)
{
    return findRow(controlLayout(), id);
}

bool chosenAtStart(int id)
{
    return id == ids::COMR + 0 || id == ids::SPEED + 2;
}

// COM3 at (360, 960) in Frame1 at (2880, 3360) gives (3240, 4320), its size unchanged. One level
// of container is added, which suffices because the frames lie directly in the window.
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
    const Click click = clickOf(id);
    if (!click) return false;
    if (onlyCloses(id))
        click(target);
    else
        target.commands.runAlone([&] { click(target); });
    return true;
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
    // From the menu this arrives while its own command is counted, so the window closes after the
    // handler has returned.
    window.close();
}
