// The main window's tables without a window: which handler each click reaches, the About text,
// how a close waits for a running command, and the layout rules the Win32 window relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "about_text.h"
#include "fake_choosers.h"
#include "fake_file_dialog.h"
#include "field_rules.h"
#include "form_rig.h"
#include "fake_log.h"
#include "main_window.h"

namespace {

// A count, not a flag, so that a window closed twice is told from one closed once.
class CountingWindow : public WindowLifetime {
public:
    void close() override { ++closed; }
    int closed = 0;
};

// A whole Form whose file dialog cancels every time; nothing is ever read or written.
struct Rig : TransferRigOf<FailsTheTest, FakeFileDialog> {
    // Declared ahead of commands, which is built with it. Members are built in declaration order,
    // so target, which takes most of the others, has to stay last.
    CountingWindow window;
    CommandRunner commands{msgBox, window};
    RecordingLogView logView;
    MemoryLogFile logFile;
    TransferLog transferLog{msgBox, logView, logFile};
    FakeChoosers choosers;
    ListedDatabases listed;
    CommandTarget target{form, commands, transferLog, choosers, listed};
};

// The blanks around a flag make it match as a whole word, so "-b" inside a path or a longer option
// does not count.
struct TransferCase {
    int id;
    const char* flag;  // what the operation's command line carries
};

class TransferRouting : public testing::TestWithParam<TransferCase> {};

TEST_P(TransferRouting, ReachesItsOwnOperation)
{
    Rig rig;
    // All three fields are filled so that no operation stops to ask for one. The empty message box
    // at the end confirms it.
    for (TextField field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) rig.fields.setText(field, "X");
    ASSERT_TRUE(runCommand(rig.target, GetParam().id));
    ASSERT_FALSE(rig.shell.events.empty());
    // The command line is looked for in the first thing the shell is asked to do, which has to be
    // a write. The assertions come first because the text is read by index.
    ASSERT_EQ(rig.shell.events[0].kind, ShellEvent::Kind::Write);
    EXPECT_NE(rig.shell.events[0].text.find(GetParam().flag), std::string::npos) << rig.shell.events[0].text;
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// Case matters in the flags: purge is a capital P.
INSTANTIATE_TEST_SUITE_P(MainWindow, TransferRouting,
                         testing::Values(TransferCase{ids::Backup, " -b "}, TransferCase{ids::Restore, " -r "},
                                         TransferCase{ids::Update, " -u "}, TransferCase{ids::Sync, " -s "},
                                         TransferCase{ids::Fetch, " -f "}, TransferCase{ids::Merge, " -m "},
                                         TransferCase{ids::Install, " -i "}, TransferCase{ids::Delete, " -d "},
                                         TransferCase{ids::List, " -l "}, TransferCase{ids::Purge, " -P "}));

TEST(MainWindowRouting, AboutShowsTheAboutText)
{
    Rig rig;
    ASSERT_TRUE(runCommand(rig.target, ids::About));
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{expectedAboutText});
    EXPECT_EQ(rig.window.closed, 0);
}

TEST(MainWindowRouting, TransferLogOpensTheLogAtItsEnd)
{
    Rig rig;
    ASSERT_TRUE(runCommand(rig.target, ids::TransferLog));
    ASSERT_EQ(rig.logView.opened.size(), 1u);
    // No transfer has run, so the log is empty and its end is position 0.
    EXPECT_EQ(rig.logView.opened[0], 0u);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// The field holds text that was never saved, and the close still asks nothing.
TEST(MainWindowRouting, ExitClosesTheWindowWithoutAWord)
{
    Rig rig;
    rig.fields.setText(TextField::BDIR, "unsaved");
    ASSERT_TRUE(runCommand(rig.target, ids::Exit));
    EXPECT_EQ(rig.window.closed, 1);
    EXPECT_TRUE(rig.msgBox.shown.empty());
    EXPECT_TRUE(rig.dialog.asked.empty());
}

// Speed goes from index 5 back to index 2, the starting 9600. Looking at both shows that the
// choice moved and was not merely added.
TEST(MainWindowRouting, ClearFieldsResetsTheFields)
{
    Rig rig;
    rig.fields.setText(TextField::DBNAME, "MemoDB");
    rig.fields.setSelected(OptionGroup::SPEED, 5, true);
    rig.fields.setState(CheckBox::ROM, 1);
    ASSERT_TRUE(runCommand(rig.target, ids::clearem));
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "");
    EXPECT_TRUE(rig.fields.selected(OptionGroup::SPEED, 2));
    EXPECT_FALSE(rig.fields.selected(OptionGroup::SPEED, 5));
    EXPECT_EQ(rig.fields.state(CheckBox::ROM), 0);
}

// messages is the whole list of expected boxes, so an empty one also demands silence.
struct ProfileCase {
    int id;
    std::vector<std::string> messages;
    FakeFileDialog::Kind dialog;
};

class ProfileRouting : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileRouting, ShowsItsDialog)
{
    Rig rig;
    rig.dialog.cancels();
    ASSERT_TRUE(runCommand(rig.target, GetParam().id));
    EXPECT_EQ(rig.msgBox.shown, GetParam().messages);
    ASSERT_EQ(rig.dialog.asked.size(), 1u);
    EXPECT_EQ(rig.dialog.asked[0].kind, GetParam().dialog);
}

// With no profile name known, Save first has to say so and ends up at the same dialog as Save As,
// which asks without a message.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, ProfileRouting,
    testing::Values(ProfileCase{ids::Open, {}, FakeFileDialog::Kind::Open},
                    ProfileCase{ids::Save, {"You must enter a valid filename"}, FakeFileDialog::Kind::Save},
                    ProfileCase{ids::Saveas, {}, FakeFileDialog::Kind::Save}));

TEST(MainWindowRouting, FieldsEnterEscapeAndMenuHeadsRunNothing)
{
    Rig rig;
    // 1 and 2 are IDOK and IDCANCEL, which Windows sends for Enter and Escape. The int{} around
    // the names gives the list one element type, which a loop over a braced list needs.
    for (int id : {1, 2, 0, int{ids::BDIR}, int{ids::COMR}, int{ids::SPEED} + 2, int{ids::ROM}, int{ids::EXCLUDE},
                   int{ids::Frame1}, int{ids::Label1}}) {
        // False means that the id has no click to run. For an id that has one, the result is true
        // even when its work fails or is dropped.
        EXPECT_FALSE(runCommand(rig.target, id)) << "id " << id;
    }
    EXPECT_TRUE(rig.msgBox.shown.empty());
    EXPECT_TRUE(rig.shell.events.empty());
    EXPECT_TRUE(rig.port.calls.empty());
    EXPECT_EQ(rig.window.closed, 0);
}

TEST(MainWindowRouting, AFailureEscapingAHandlerIsReportedAndTheWindowStays)
{
    Rig rig;
    rig.fields.setText(TextField::BDIR, "X");
    // Backup gets as far as activating the other program and fails there. The failure leaves the
    // handler and is turned into "Error 5: Access denied" by the command runner, so runCommand
    // still returns true.
    rig.shell.fails(ShellEvent::Kind::Activate, Failure(5, "Access denied"));
    ASSERT_TRUE(runCommand(rig.target, ids::Backup));
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{"Error 5: Access denied"});
    EXPECT_EQ(rig.window.closed, 0);
}

// A message box whose modal loop receives a close, as when WM_CLOSE arrives while it is up.
class ClosedUnderTheBox : public MsgBox {
public:
    // The close is asked for while show has not returned, so the command that opened the box is
    // still running. The count is taken right after, to see whether the window went at once.
    void show(const std::string& text) override
    {
        shown.push_back(text);
        commands->close();
        closedWhileUp = window->closed;
    }
    void showError(const std::string& text) override { show(text); }
    // Set after construction, because the runner is itself built with this box.
    CommandRunner* commands = nullptr;
    const CountingWindow* window = nullptr;
    std::vector<std::string> shown;
    // -1 tells a box that never came up from one that saw no close.
    int closedWhileUp = -1;
};

TEST(MainWindowClose, AskedWhileACommandsBoxIsUpWaitsForTheCommandToEnd)
{
    Rig rig;
    ClosedUnderTheBox box;
    // The rig's own form and runner are tied to its plain message box, so this test builds a
    // second pair around the box that closes. Both must use the same box.
    Form form{rig.fields, box, rig.port, rig.dialog, rig.shell, rig.store};
    CommandRunner commands{box, rig.window};
    box.commands = &commands;
    box.window = &rig.window;
    CommandTarget target{form, commands, rig.transferLog, rig.choosers, rig.listed};
    // About shows the box, the box asks for the close, the runner holds it back and the count
    // under the box is 0. When About ends the held close is carried out and the count is 1.
    ASSERT_TRUE(runCommand(target, ids::About));
    EXPECT_EQ(box.shown, std::vector<std::string>{expectedAboutText});
    EXPECT_EQ(box.closedWhileUp, 0) << "the window went from under its box";
    EXPECT_EQ(rig.window.closed, 1);
}

// A box and a dialog whose modal loops receive a command, as a WM_COMMAND or a BM_CLICK that
// another program posts while they are up.
class CommandUnderTheBox : public RecordingMsgBox {
public:
    // The text is recorded before the command arrives, so the outer box comes first in shown if a
    // second one should open.
    void show(const std::string& text) override
    {
        RecordingMsgBox::show(text);
        arrives();
    }
    // Starts as a function that does nothing, because calling an empty std::function throws.
    std::function<void()> arrives = [] {};
};

class CommandUnderTheDialog : public FakeFileDialog {
public:
    // The command arrives before the question is recorded, while the outer command is already
    // running.
    std::optional<std::string> askToOpen(const FileChoice& choice) override
    {
        arrives();
        return FakeFileDialog::askToOpen(choice);
    }
    std::optional<std::string> askToSave(const FileChoice& choice) override
    {
        arrives();
        return FakeFileDialog::askToSave(choice);
    }
    std::function<void()> arrives = [] {};
};

// The outer command, whose box or dialog is up, and the one that arrives under it.
using UnderCase = std::tuple<int, int>;

class CommandWhileABoxIsUp : public testing::TestWithParam<UnderCase> {};

// Checked in two halves: the inner command arrives under the open box or dialog and must have no
// effect, except that an exit is remembered; then it is sent again with nothing open and must
// work.
TEST_P(CommandWhileABoxIsUp, OpensNothingInsideItAndOnlyAnExitIsKept)
{
    const auto [outer, inner] = GetParam();
    Rig rig;
    CommandUnderTheBox box;
    CommandUnderTheDialog dialog;
    Form form{rig.fields, box, rig.port, dialog, rig.shell, rig.store};
    CommandRunner commands{box, rig.window};
    CommandTarget target{form, commands, rig.transferLog, rig.choosers, rig.listed};
    // The text lets Backup and List run in the second half, and shows whether Clear Fields ran in
    // the first.
    for (TextField field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) rig.fields.setText(field, "kept");
    bool routed = false;
    int closedUnder = -1;
    // It is posted once.
    bool arrived = false;
    const auto arrive = [&] {
        // Sent once only. Otherwise the box or dialog that the second half opens would make the
        // command arrive again inside itself.
        if (std::exchange(arrived, true)) return;
        // routed is true even though the work is dropped: the id has a click, and the runner is
        // what turns it away.
        routed = runCommand(target, inner);
        closedUnder = rig.window.closed;
    };
    box.arrives = arrive;
    dialog.arrives = arrive;

    ASSERT_TRUE(runCommand(target, outer));
    EXPECT_TRUE(routed);
    // One box for About and none for Open and Save As. This also catches the message that Save
    // would show before its dialog.
    EXPECT_EQ(box.shown, outer == ids::About ? std::vector<std::string>{expectedAboutText} : std::vector<std::string>{});
    EXPECT_EQ(dialog.asked.size(), outer == ids::About ? 0u : 1u) << "a second dialog opened inside the first";
    EXPECT_TRUE(rig.shell.events.empty());
    EXPECT_TRUE(rig.port.calls.empty());
    EXPECT_TRUE(rig.logView.opened.empty());
    EXPECT_EQ(rig.fields.text(TextField::DBNAME), "kept");
    EXPECT_EQ(closedUnder, 0) << "the window went from under its box";
    // The exit waits and takes effect when the outer command ends. The other commands are dropped,
    // not queued, so they leave no trace here.
    EXPECT_EQ(rig.window.closed, inner == ids::Exit ? 1 : 0);

    // Once the first has ended, the same command is taken.
    const std::size_t asked = dialog.asked.size();
    const std::size_t shown = box.shown.size();
    const int closed = rig.window.closed;
    ASSERT_TRUE(runCommand(target, inner));
    // One visible effect is enough, since the commands differ in theirs: a dialog, a box,
    // something sent to the shell, the log opened, the field cleared or the window closed.
    EXPECT_TRUE(dialog.asked.size() > asked || box.shown.size() > shown || !rig.shell.events.empty() ||
                !rig.logView.opened.empty() || rig.fields.text(TextField::DBNAME) != "kept" ||
                rig.window.closed > closed);
}

// Three outer and nine inner commands make 27 cases, among them a command arriving under itself,
// such as Open under Open.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, CommandWhileABoxIsUp,
    testing::Combine(testing::Values(int{ids::About}, int{ids::Open}, int{ids::Saveas}),
                     testing::Values(int{ids::Open}, int{ids::Save}, int{ids::Saveas}, int{ids::About},
                                     int{ids::TransferLog}, int{ids::clearem}, int{ids::Backup}, int{ids::List},
                                     int{ids::Exit})));

TEST(CommandRunner, RunsAloneOnlyWhenNoCommandRuns)
{
    Rig rig;
    int ran = 0;
    // Starts as true, so the check below also fails if the outer work never runs.
    bool nested = true;
    // runAlone inside a running command returns false and drops its work; ran stays 0 and nothing
    // is run later.
    rig.commands.run([&] { nested = rig.commands.runAlone([&] { ++ran; }); });
    EXPECT_FALSE(nested);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(rig.commands.runAlone([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(rig.commands.runAlone([&] { ++ran; })) << "a command that ended still counts as running";
    EXPECT_EQ(ran, 2);
}

// What one piece of guarded work does, and the closes seen while it runs and once it has ended.
struct CloseCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table may capture nothing and get the runner
    // as their argument.
    void (*work)(CommandRunner&);
    int closedInside;
    int closedAfter;
    std::vector<std::string> messages;
};

class CloseWhileRunning : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseWhileRunning, HappensOnceTheOutermostCommandHasEnded)
{
    Rig rig;
    int closedInside = -1;
    rig.commands.run([&] {
        // The work runs inside an outer command, so a run it starts itself is nested. A close
        // asked for in there has to wait for the outer one, not just for the nested one.
        GetParam().work(rig.commands);
        // Reached only if the work returns normally. A failure that escaped the nested run would
        // leave the -1 in place.
        closedInside = rig.window.closed;
    });
    EXPECT_EQ(closedInside, GetParam().closedInside);
    EXPECT_EQ(rig.window.closed, GetParam().closedAfter);
    EXPECT_EQ(rig.msgBox.shown, GetParam().messages);
}

// Two closes while a command runs count as one. In the last row the nested run reports the failure
// itself, the outer work goes on and the close asked for before the failure is still carried out.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, CloseWhileRunning,
    testing::Values(
        CloseCase{"NoClose", [](CommandRunner&) {}, 0, 0, {}},
        CloseCase{"OneClose", [](CommandRunner& c) { c.close(); }, 0, 1, {}},
        CloseCase{"TwoCloses", [](CommandRunner& c) { c.close(); c.close(); }, 0, 1, {}},
        CloseCase{"InANestedRun", [](CommandRunner& c) { c.run([&] { c.close(); }); }, 0, 1, {}},
        CloseCase{"BeforeAFailure",
                  [](CommandRunner& c) {
                      c.run([&] {
                          c.close();
                          throw Failure(5, "Access denied");
                      });
                  },
                  0, 1, {"Error 5: Access denied"}}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST(MainWindowClose, IsAtOnceWhenNoCommandRuns)
{
    Rig rig;
    rig.commands.close();
    EXPECT_EQ(rig.window.closed, 1);
    // An empty command afterwards shows that a close done at once leaves no request behind for the
    // next command to carry out.
    rig.commands.run([] {});
    EXPECT_EQ(rig.window.closed, 1) << "a close done is not done again";
}

TEST(AboutText, IsFiveParagraphsJoinedByALoneCarriageReturn)
{
    EXPECT_EQ(aboutText(), expectedAboutText);
}

TEST(Layout, IdsAreUniqueAndNeverThoseOfEnterOrEscape)
{
    std::set<int> seen;
    for (const ControlEntry& control : controlLayout()) {
        // insert reports false in second when the id is already in the set.
        EXPECT_TRUE(seen.insert(control.id).second) << "id " << control.id << " twice";
        // Ids 1 and 2 would make Enter or Escape press the control.
        EXPECT_GT(control.id, 2) << control.caption;
    }
    // Menu items go into the same set as the controls, because runCommand finds the click by the
    // id alone.
    for (const MenuEntry& menu : menuBar())
        for (const MenuItemEntry& item : menu.items) EXPECT_TRUE(seen.insert(item.id).second) << item.caption;
}

// Option buttons form a keyboard group only when they stand together, the first one opens it and
// the next control after the group opens another.
TEST(Layout, EachOptionGroupStandsTogetherBetweenGroupMarks)
{
    const auto controls = controlLayout();
    for (int first : {int{ids::COMR}, int{ids::SPEED}}) {
        const int count = optionCount(first == ids::COMR ? OptionGroup::COMR : OptionGroup::SPEED);
        const auto at = std::find_if(controls.begin(), controls.end(), [&](const ControlEntry& c) { return c.id == first; });
        ASSERT_NE(at, controls.end());
        // Makes sure that the whole group lies inside the table before it is indexed. The control
        // after the group is checked separately below.
        ASSERT_LE(at + count, controls.end());
        for (int i = 0; i < count; ++i) {
            // The ids of a group run on from its first one, so an id is the first plus the index:
            // the third port button is COMR + 2. Code that works out an index from an id depends
            // on this.
            EXPECT_EQ(at[i].id, first + i);
            EXPECT_EQ(at[i].kind, ControlKind::OptionButton);
            EXPECT_EQ(at[i].startsGroup, i == 0) << at[i].caption;
        }
        ASSERT_NE(at + count, controls.end()) << "nothing closes the group";
        EXPECT_TRUE(at[count].startsGroup) << at[count].caption;
    }
}

TEST(Layout, OptionButtonsSitAtTheirFramesOffset)
{
    const auto controls = controlLayout();
    const auto find = [&](int id) { return *std::find_if(controls.begin(), controls.end(), [&](const ControlEntry& c) { return c.id == id; }); };
    // windowRect gives positions in the window, with the frame's offset added for buttons that
    // stand in a frame. Backup stands in none. A twip is 1/1440 inch, so at 96 dpi fifteen make a
    // pixel and 1695 are 113 pixels.
    EXPECT_EQ(windowRect(find(ids::COMR + 2)), (TwipsRect{3240, 4320, 855, 255}));
    EXPECT_EQ(windowRect(find(ids::SPEED + 1)), (TwipsRect{5280, 3840, 975, 255}));
    EXPECT_EQ(windowRect(find(ids::Backup)), (TwipsRect{120, 120, 1695, 375}));
}

// Other's button under COM4 and its box on a row of its own under the button, wide enough for
// COM256, inside the port frame; the speed frame ends where the port frame does, inside the window.
TEST(Layout, OtherRowsSitUnderCom4InsideItsFrame)
{
    // All of these go through windowRect, so that controls inside a frame and the frames
    // themselves are compared in the same coordinates.
    const TwipsRect com4 = windowRect(*findControl(ids::COMR + 3));
    const TwipsRect frame = windowRect(*findControl(ids::Frame1));
    const TwipsRect speeds = windowRect(*findControl(ids::Frame2));
    const TwipsRect other = windowRect(*findControl(ids::COMR + otherPortIndex));
    const TwipsRect box = windowRect(*findControl(ids::OtherPort));
    EXPECT_GT(other.top, com4.top + com4.height);
    EXPECT_EQ(other.left, com4.left);
    EXPECT_GE(box.top, other.top + other.height) << "the box is not on a row of its own";
    EXPECT_EQ(box.left, other.left);
    EXPECT_LT(box.left + box.width, frame.left + frame.width);
    // 60 twips are 4 pixels at 96 dpi.
    EXPECT_GE(frame.top + frame.height - (box.top + box.height), 60) << "the box runs into the frame's line";
    EXPECT_EQ(speeds.top, frame.top);
    EXPECT_EQ(speeds.top + speeds.height, frame.top + frame.height);
    EXPECT_LE(frame.top + frame.height, clientHeightTwips);
    // The two controls share one rectangle, so moving one without the other fails here.
    EXPECT_EQ(windowRect(*findControl(ids::OtherPortName)), box);
}

// Each "..." follows its field in the Tab order, at the right end of the field's row with its top
// and height, inside the window, and has a name of its own for screen readers.
TEST(Layout, EachChooseButtonFollowsItsFieldAtTheRowsEnd)
{
    const auto controls = controlLayout();
    const std::pair<int, const char*> buttons[] = {{ids::BDIR, "Choose the directory"},
                                                   {ids::FNAME, "Choose files"},
                                                   {ids::DBNAME, "Choose databases"}};
    for (const auto& [fieldId, name] : buttons) {
        const auto field = std::find_if(controls.begin(), controls.end(), [&](const ControlEntry& c) { return c.id == fieldId; });
        ASSERT_NE(field + 1, controls.end());
        // The next row of the table, which is why a row put between a field and its button breaks
        // the Tab order as well as this test.
        const ControlEntry& button = field[1];
        EXPECT_EQ(button.kind, ControlKind::CommandButton) << name;
        EXPECT_STREQ(button.caption, "...");
        ASSERT_NE(button.accessibleName, nullptr);
        EXPECT_STREQ(button.accessibleName, name);
        EXPECT_EQ(button.rect.top, field->rect.top) << name;
        EXPECT_EQ(button.rect.height, field->rect.height) << name;
        // Measured from the right end of the field, so a button that overlaps the field fails.
        EXPECT_GT(button.rect.left, field->rect.left + field->rect.width) << name;
        EXPECT_LE(button.rect.left + button.rect.width, clientWidthTwips) << name;
    }
}

TEST(Layout, StartChoicesAreThoseOfClearFields)
{
    MemoryForm form;
    // Both groups are moved off their starting choice first, so the comparison is with what Clear
    // Fields sets and not with how a new form happens to begin.
    form.setSelected(OptionGroup::COMR, otherPortIndex, true);
    form.setSelected(OptionGroup::SPEED, 5, true);
    clearem_Click(form);
    for (auto [group, first] : {std::pair{OptionGroup::COMR, int{ids::COMR}}, std::pair{OptionGroup::SPEED, int{ids::SPEED}}})
        for (int index = 0; index < optionCount(group); ++index)
            EXPECT_EQ(chosenAtStart(first + index), form.selected(group, index)) << "id " << first + index;
}

// The Win32 window toggles what the kind column calls a check box, and runs the click of a row.
TEST(Layout, OnlyTheThirteenButtonsAndTheEightMenuItemsRunAClickAndTwoBoxesAreCheckBoxes)
{
    // Whole sets are compared, so an extra click fails as much as a lost one. Ten transfers and
    // three choose buttons make the thirteen; the other eight ids are menu items. A new button or
    // item has to be added to the list below.
    std::set<int> clickable;
    std::set<int> checkBoxes;
    for (const ControlEntry& control : controlLayout()) {
        if (control.click) clickable.insert(control.id);
        if (control.kind == ControlKind::CheckBox) checkBoxes.insert(control.id);
    }
    for (const MenuEntry& menu : menuBar())
        for (const MenuItemEntry& item : menu.items)
            if (item.click) clickable.insert(item.id);
    EXPECT_EQ(clickable, (std::set<int>{ids::Backup, ids::Restore, ids::Update, ids::Sync, ids::Fetch, ids::Merge,
                                        ids::Install, ids::Delete, ids::List, ids::Purge, ids::Open, ids::Save,
                                        ids::Saveas, ids::clearem, ids::Exit, ids::About, ids::TransferLog, ids::BackupFolder,
                                        ids::ChooseDirectory, ids::ChooseFiles, ids::ChooseDatabases}));
    EXPECT_EQ(checkBoxes, (std::set<int>{ids::ROM, ids::EXCLUDE}));
}

TEST(Layout, MenusInTheirOrder)
{
    // Items are set in by two blanks below their menu's head, so an item moved to another menu
    // changes the list even if the order of the captions stays plausible.
    std::vector<std::string> seen;
    for (const MenuEntry& menu : menuBar()) {
        seen.push_back(menu.caption);
        for (const MenuItemEntry& item : menu.items) seen.push_back(std::string("  ") + item.caption);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"File", "  Open Profile", "  Save Profile", "  Save Profile As...",
                                              "  Clear Fields", "  Exit", "View", "  Transfer Log", "  Backup Folder", "Help",
                                              "  About"}));
}

}  // namespace
