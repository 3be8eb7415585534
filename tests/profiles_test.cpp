// Profile files: the written bytes, loading the fixture profiles, the Open, Save and Save As commands,
// and what the user is told when the system refuses one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "field_rules.h"
#include "file_profile_store.h"
#include "form_rig.h"
#include "profile_form.h"
#include "profiles.h"
#include "temp_folder.h"
#include "uncaught.h"

namespace fs = std::filesystem;

namespace {

using Messages = std::vector<std::string>;

constexpr const char* fileSaved = "The file has been saved!";
constexpr const char* needName = "You must enter a valid filename";

// A store whose every read and write raises what the case gives.
class FailingStore : public ProfileStore {
public:
    explicit FailingStore(std::function<void()> raise) : raise_(std::move(raise)) {}
    // The comma operator runs raise_ first; the empty vector is there to satisfy the return type
    // and is reached only if raise_ returns normally.
    std::vector<std::string> read(const std::string&) override { return raise_(), std::vector<std::string>(); }
    void write(const std::string&, const std::string&) override { raise_(); }

private:
    std::function<void()> raise_;
};

// Binary mode keeps CR LF as two bytes on Windows, where text mode would turn them into one. A
// file that cannot be opened gives an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string fileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Goes through the real store, so a failure to write raises here and is not mistaken for a fault
// of the command under test.
void putFile(const fs::path& path, const std::string& bytes)
{
    FileProfileStore store;
    store.write(path.string(), bytes);
}

fs::path fixture(const std::string& name) { return fs::path(DOVRA_PROFILE_FIXTURES) / name; }

// The window as the user left it before a command: values no fixture holds.
constexpr const char* oldDirectory = "D:\\old dir";
constexpr const char* oldFileName = "old name";
constexpr const char* oldDatabase = "old db";
// Port 2 and speed 19200 also differ from 1 and 9600, which a save writes when nothing is
// selected, so a selection that got lost cannot pass for one that was kept.
constexpr int16_t oldPort = 2;
constexpr int32_t oldSpeed = 19200;

// A snapshot of everything a profile stores. The defaulted comparison covers each member, so one
// EXPECT_EQ on two windows also proves that the values a command should leave alone did not move.
struct Window {
    std::string bdir, fname, dbname;
    int16_t port;
    int32_t speed;
    int16_t rom, exclude;

    bool operator==(const Window&) const = default;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages; the
// brackets make blanks at the ends of a text visible.
void PrintTo(const Window& w, std::ostream* os)
{
    *os << "{[" << w.bdir << "] [" << w.fname << "] [" << w.dbname << "] COM" << w.port << " " << w.speed
        << " ROM " << w.rom << " EXCLUDE " << w.exclude << "}";
}

const Window oldWindow{oldDirectory, oldFileName, oldDatabase, oldPort, oldSpeed, 0, 0};

// Starts each test from oldWindow, with no current profile and an empty temporary folder. Members
// are built in the order they are declared: rig takes store, the references after it bind to rig's
// own parts, and folder binds to temp, so this order has to stay.
class ProfilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        set(oldWindow);
    }

    void set(const Window& w)
    {
        fields.setText(TextField::BDIR, w.bdir);
        fields.setText(TextField::FNAME, w.fname);
        fields.setText(TextField::DBNAME, w.dbname);
        // The port must be in the box when Other is the chosen button. A port that has a button of
        // its own leaves the box untouched.
        if (w.port > otherPortIndex) fields.setOtherPort(std::to_string(w.port));
        // Turns a port into a button index, with the ports past the last button all landing on
        // Other. With Other at index 4, port 2 gives min(2, 5) - 1 = 1 and port 12 gives min(12,
        // 5) - 1 = 4.
        fields.setSelected(OptionGroup::COMR, std::min<int>(w.port, otherPortIndex + 1) - 1, true);
        // A speed missing from speedTable matches no index, and the earlier selection then stays.
        for (int index = 0; index < optionCount(OptionGroup::SPEED); ++index)
            if (speedTable[index] == w.speed) fields.setSelected(OptionGroup::SPEED, index, true);
        fields.setState(CheckBox::ROM, w.rom);
        fields.setState(CheckBox::EXCLUDE, w.exclude);
    }

    // Reads port and speed through getcom and getspeed, so a typed port and a port on a button
    // both come back as a plain number and compare alike.
    Window window() const
    {
        return {fields.text(TextField::BDIR), fields.text(TextField::FNAME), fields.text(TextField::DBNAME),
                getcom(fields), getspeed(fields), fields.state(CheckBox::ROM), fields.state(CheckBox::EXCLUDE)};
    }

    std::size_t filesInFolder() const
    {
        // A default-constructed iterator marks the end of a directory, so the distance is the
        // number of entries in it, 0 for an empty folder.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    FileProfileStore store;
    ProfileForm rig{store};
    MemoryForm& fields = rig.fields;
    RecordingMsgBox& msgBox = rig.msgBox;
    FakeFileDialog& dialog = rig.dialog;
    Form& form = rig.form;
    TempFolder temp{"profiles"};
    const fs::path& folder = temp.path();
};

void expectProfileDialog(const FakeFileDialog::Asked& asked, FakeFileDialog::Kind kind,
                         const std::string& suggested = "")
{
    EXPECT_EQ(asked.kind, kind);
    EXPECT_EQ(asked.choice.filter, "All Files (*.*)|*.*|Dovra Files (*.pxf)|*.pxf");
    // Filters count from 1: the second pair of the filter string, the *.pxf one, is preselected
    // although "All Files" is listed first.
    EXPECT_EQ(asked.choice.filterIndex, 2);
    EXPECT_EQ(asked.choice.defaultExtension, "pxf");
    EXPECT_EQ(asked.choice.suggestedName, suggested);
}

TEST_F(ProfilesTest, SaveThenOpenGivesBackEveryValueAndTextsExactlyAsTyped)
{
    // Commas, quotes and outer blanks are the characters a reader that splits or trims fields
    // would lose. EXCLUDE is 2 to show that a box's third state survives as well as ticked and
    // unticked.
    const Window saved{"C:\\a, b", "\"quoted\" name, and more", "  padded  ", 4, 2400, 1, 2};
    set(saved);
    const auto path = (folder / "round trip.pxf").string();
    dialog.confirms(path);
    Saveas_Click(form);

    // Without this step the fields would still hold the saved values, and an Open that did nothing
    // would pass.
    clearem_Click(fields);
    Open_Click(form);

    EXPECT_EQ(window(), saved);
    // One message for the two commands: a save reports success, an open that succeeds stays
    // silent.
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{fileSaved});
}

struct Written {
    const char* what;
    Window window;
    // Drops the port and speed selections after the window is set, so the port and speed given in
    // window then have no effect on the bytes.
    bool selectNothing;
    std::string bytes;
};

class ProfileBytes : public ProfilesTest, public testing::WithParamInterface<Written> {};

TEST_P(ProfileBytes, AreSevenLinesEndedByCrLf)
{
    const auto& c = GetParam();
    set(c.window);
    if (c.selectNothing) {
        fields.selectNone(OptionGroup::COMR);
        fields.selectNone(OptionGroup::SPEED);
    }
    dialog.confirms((folder / "p.pxf").string());
    Saveas_Click(form);
    EXPECT_EQ(fileBytes(folder / "p.pxf"), c.bytes) << c.what;
}

// The lines are directory, file names, database names, port, speed, ROM and EXCLUDE. An empty text
// still takes its line, or the later values would move up. In the second case 2400 is set and then
// deselected, and the 9600 in the bytes is what a missing selection is saved as; a missing port
// becomes 1.
INSTANTIATE_TEST_SUITE_P(Windows, ProfileBytes, testing::Values(
    Written{"empty texts, COM3, 38400, both ticked", {"", "", "", 3, 38400, 1, 1}, false,
            "\r\n\r\n\r\n3\r\n38400\r\n1\r\n1\r\n"},
    Written{"no port or speed selected", {"C:\\x", "f", "d", 1, 2400, 0, 2}, true,
            "C:\\x\r\nf\r\nd\r\n1\r\n9600\r\n0\r\n2\r\n"}));

struct Loading {
    const char* file;
    Window after;
};

class LoadingFixture : public ProfilesTest, public testing::WithParamInterface<Loading> {};

// The window starts as oldWindow, so an item that was not applied shows up as its old value. The
// check for silence holds for the profiles that end the load early too.
TEST_P(LoadingFixture, AppliesWhatTheProfileHoldsSilently)
{
    const auto& c = GetParam();
    dialog.confirms(fixture(c.file).string());
    Open_Click(form);
    EXPECT_EQ(window(), c.after) << c.file;
    EXPECT_TRUE(msgBox.shown.empty()) << c.file;
}

// The values most fixtures hold when every item applies.
Window loaded(int16_t port = 3, int32_t speed = 38400)
{
    return {"C:\\pilot", "list.txt", "MemoDB", port, speed, 1, 1};
}

// Items 6 or 7 that a check box cannot take end the load: texts stay applied, port and speed do not.
Window loadEndedAt(int16_t rom, int16_t exclude)
{
    // ROM and EXCLUDE are parameters because the boxes are applied one after the other: a bad item
    // 6 leaves both at 0, while a bad item 7 comes after ROM has already become 1. Port and speed
    // keep their old values in both cases, so they are applied after the boxes.
    return {"C:\\pilot", "list.txt", "MemoDB", oldPort, oldSpeed, rom, exclude};
}

// Three outcomes are told apart. A port or speed that cannot be used is skipped and the rest still
// applies; a bad ROM or EXCLUDE ends the load where it stands; fewer than seven lines change
// nothing at all. Lines past the seventh are ignored, LF alone ends a line, and the last line
// needs no end. Blanks around a number are dropped, while those around a text belong to it.
INSTANTIATE_TEST_SUITE_P(Fixtures, LoadingFixture, testing::Values(
    Loading{"full.pxf", {"C:\\pilot\\backup", "exclude list.txt", "MemoDB", 3, 38400, 1, 1}},
    Loading{"comma_and_quote.pxf", {"C:\\a, b", "\"quoted\" name", "Memo,Todo", 4, 57600, 0, 1}},
    Loading{"empty_texts.pxf", {"", "", "", 3, 38400, 1, 1}},
    Loading{"ansi_text.pxf", {"Z:\\caf\xe9", "d\xe9j\xe0 vu.txt", "MemoDB", 1, 2400, 0, 0}},
    Loading{"port_7.pxf", loaded(7)},
    Loading{"port_0.pxf", loaded(oldPort)},
    Loading{"port_not_number.pxf", loaded(oldPort)},
    Loading{"speed_not_listed.pxf", loaded(3, oldSpeed)},
    Loading{"nine_lines.pxf", loaded()},
    Loading{"lf_only.pxf", loaded()},
    Loading{"no_final_line_end.pxf", loaded()},
    Loading{"blanks_around_numbers.pxf", {" C:\\pilot ", "list.txt", "MemoDB", 3, 38400, 1, 2}},
    Loading{"rom_not_number.pxf", loadEndedAt(0, 0)},
    Loading{"rom_3.pxf", loadEndedAt(0, 0)},
    Loading{"exclude_not_number.pxf", loadEndedAt(1, 0)},
    Loading{"exclude_3.pxf", loadEndedAt(1, 0)},
    Loading{"five_lines.pxf", oldWindow},
    Loading{"six_lines.pxf", oldWindow},
    Loading{"empty.pxf", oldWindow}));

struct PortItem {
    const char* item;
    int16_t port;
    std::string otherBox;  // what the box beside Other holds after the load, and chooses it if not empty
};

class PortInProfile : public ProfilesTest, public testing::WithParamInterface<PortItem> {};

TEST_P(PortInProfile, ChoosesItsButtonOrOtherOrLeavesThePortAsItWas)
{
    const auto& c = GetParam();
    const auto path = folder / "port.pxf";
    // Only item 4 varies and the other six are those of loaded(), so a difference in the window
    // can come only from the port.
    putFile(path, std::string("C:\\pilot\r\nlist.txt\r\nMemoDB\r\n") + c.item + "\r\n38400\r\n1\r\n1\r\n");
    dialog.confirms(path.string());
    Open_Click(form);
    // Holds for refused ports as well: with "257" the port stays 2, yet the speed and the boxes
    // are taken from the file.
    EXPECT_EQ(window(), loaded(c.port)) << "item 4: " << c.item;
    EXPECT_EQ(fields.selected(OptionGroup::COMR, otherPortIndex), !c.otherBox.empty()) << "item 4: " << c.item;
    EXPECT_EQ(fields.otherPort(), c.otherBox) << "item 4: " << c.item;
    EXPECT_TRUE(msgBox.shown.empty());
}

// The limits from both sides: 4 is the last port with a button, 5 the first to go through Other,
// 256 the highest and 257 one too many. "COM7" is refused here although the box beside Other
// accepts it when typed, because item 4 has to be a bare number.
INSTANTIATE_TEST_SUITE_P(Items, PortInProfile, testing::Values(
    PortItem{"4", 4, ""},
    PortItem{"5", 5, "5"},
    PortItem{"256", 256, "256"},
    PortItem{"257", oldPort, ""},
    PortItem{"0", oldPort, ""},
    PortItem{"-7", oldPort, ""},
    PortItem{"COM7", oldPort, ""}));

struct SavedPort {
    int button;
    const char* otherBox;
    const char* item;
};

class PortSaved : public ProfilesTest, public testing::WithParamInterface<SavedPort> {};

// A port on a button is written as it always was; a box that names no port leaves getcom's COM1.
TEST_P(PortSaved, IsItemFourAsItsNumber)
{
    const auto& c = GetParam();
    // The box is filled whichever button is chosen, so the first case can show that "COM9" is
    // ignored while COM1's button is selected.
    fields.setOtherPort(c.otherBox);
    fields.setSelected(OptionGroup::COMR, c.button, true);
    dialog.confirms((folder / "p.pxf").string());
    Saveas_Click(form);
    EXPECT_EQ(fileBytes(folder / "p.pxf"),
              std::string("D:\\old dir\r\nold name\r\nold db\r\n") + c.item + "\r\n19200\r\n0\r\n0\r\n");
}

// The number is written, not the text as typed: " com12 " becomes 12. With Other chosen, a low
// number such as 3 is written as it is, and an empty box gives 1.
INSTANTIATE_TEST_SUITE_P(Ports, PortSaved, testing::Values(
    SavedPort{0, "COM9", "1"},
    SavedPort{3, "", "4"},
    SavedPort{otherPortIndex, " com12 ", "12"},
    SavedPort{otherPortIndex, "256", "256"},
    SavedPort{otherPortIndex, "3", "3"},
    SavedPort{otherPortIndex, "", "1"}));



TEST_F(ProfilesTest, SaveWithoutNameWritesWhereTheDialogSays)
{
    const auto path = folder / "chosen.pxf";
    dialog.confirms(path.string());
    Save_Click(form);
    // The order matters: the missing name is reported before the dialog opens, and success is
    // reported after the write.
    EXPECT_EQ(msgBox.shown, (std::vector<std::string>{needName, fileSaved}));
    EXPECT_EQ(fileBytes(path), "D:\\old dir\r\nold name\r\nold db\r\n2\r\n19200\r\n0\r\n0\r\n");
}

// A profile opened through the dialog, or named from outside it as at start or by a drop, is the
// one Save then writes to: no dialog the second time.
struct OpeningWay {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing and convert to
    // it.
    void (*open)(Form& form, FakeFileDialog& dialog, const std::string& path);
};

void PrintTo(const OpeningWay& way, std::ostream* os) { *os << way.name; }

class OpenedProfile : public ProfilesTest, public testing::WithParamInterface<OpeningWay> {};

TEST_P(OpenedProfile, IsTheOneSaveWritesAtOnce)
{
    const auto path = folder / "opened.pxf";
    // Works on a copy, because Save overwrites the file it was opened from and the fixture has to
    // stay as it is for the other tests.
    putFile(path, fileBytes(fixture("full.pxf")));
    GetParam().open(form, dialog, path.string());
    EXPECT_TRUE(msgBox.shown.empty());
    EXPECT_EQ(fields.text(TextField::BDIR), "C:\\pilot\\backup");
    // One text is changed so that the bytes below prove a write of the current window, not just a
    // file left alone.
    fields.setText(TextField::DBNAME, "ToDoDB");
    // Opening through the dialog has already recorded one question; clearing it leaves only what
    // Save asks.
    dialog.asked.clear();

    Save_Click(form);

    EXPECT_TRUE(dialog.asked.empty());
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{fileSaved});
    EXPECT_EQ(fileBytes(path), "C:\\pilot\\backup\r\nexclude list.txt\r\nToDoDB\r\n3\r\n38400\r\n1\r\n1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenedProfile, testing::Values(
    OpeningWay{"through the dialog",
               [](Form& form, FakeFileDialog& dialog, const std::string& path) {
                   dialog.confirms(path);
                   Open_Click(form);
               }},
    OpeningWay{"by its name", [](Form& form, FakeFileDialog&, const std::string& path) { openProfile(form, path); }}),
    [](const testing::TestParamInfo<OpeningWay>& info) { return info.index == 0 ? "Dialog" : "Name"; });

TEST_F(ProfilesTest, SaveAsOverAnExistingFileReplacesItWithoutAQuestion)
{
    const auto path = folder / "existing.pxf";
    // Longer than the new profile on purpose: if the write did not cut the old file, its tail
    // would show in the bytes.
    putFile(path, "a much longer profile that was here before\r\nwith more lines\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    dialog.confirms(path.string());
    Saveas_Click(form);
    // An ASSERT, not an EXPECT, because the next line reads the first element and must not run on
    // an empty list.
    ASSERT_EQ(dialog.asked.size(), 1u);
    expectProfileDialog(dialog.asked[0], FakeFileDialog::Kind::Save);
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{fileSaved});
    EXPECT_EQ(fileBytes(path), "D:\\old dir\r\nold name\r\nold db\r\n2\r\n19200\r\n0\r\n0\r\n");
}


enum class Command { Open, Save, SaveAs };
// Lets a parameter table name a command as a value, so one test body can serve all three.
void run(Command command, Form& form)
{
    switch (command) {
    case Command::Open: Open_Click(form); break;
    case Command::Save: Save_Click(form); break;
    case Command::SaveAs: Saveas_Click(form); break;
    }
}


struct Refused {
    const char* what;
    Command command;
    // Run by FailingStore in place of the read or write, so the error comes up where a real store
    // would raise it.
    std::function<void()> raise;
    Messages shown;
    std::string focused = {};  // the field a refusal puts the keyboard in; none for the system's failures
};

class RefusedByTheSystem : public ProfilesTest, public testing::WithParamInterface<Refused> {};

// Whatever failed, the window keeps its values and the one message names the profile.
TEST_P(RefusedByTheSystem, SaysSoOnceNamingTheProfile)
{
    const auto& c = GetParam();
    FailingStore failing(c.raise);
    // Hides the fixture's rig: this form is built on the failing store and never went through
    // set(), which is why the port expected below is 1 and not oldPort.
    ProfileForm rig{failing};
    rig.fields.setText(TextField::BDIR, oldDirectory);
    rig.dialog.confirms("C:\\profiles\\mine.pxf");
    run(c.command, rig.form);
    EXPECT_EQ(rig.msgBox.shown, c.shown) << c.what;
    EXPECT_EQ(rig.fields.text(TextField::BDIR), oldDirectory) << c.what;
    EXPECT_EQ(getcom(rig.fields), 1) << c.what;
    EXPECT_EQ(rig.fields.focused, c.focused) << c.what;
}

// A system failure is shown as its number and text under a heading for the command. LineNotHeld
// carries a line number instead, and 1, 2 and 3 become the labels of the directory, file name and
// database name fields, with the keyboard put in that field. Save has no current profile here, so
// its cases list the missing name first.
INSTANTIATE_TEST_SUITE_P(Commands, RefusedByTheSystem, testing::Values(
    Refused{"open of a profile held open elsewhere", Command::Open,
            [] { throw Failure(32, "The process cannot access the file because it is being used by another process."); },
            {"The profile could not be opened:\r\nC:\\profiles\\mine.pxf\r\n"
             "Error 32: The process cannot access the file because it is being used by another process."}},
    Refused{"open of a file far too large", Command::Open, [] { throw ownFailure(profileTooLarge); },
            {"The profile could not be opened:\r\nC:\\profiles\\mine.pxf\r\n"
             "Error 32000: The file is too large to be a profile"}},
    Refused{"save as onto a full disk", Command::SaveAs,
            [] { throw Failure(112, "There is not enough space on the disk."); },
            {"The profile has not been saved:\r\nC:\\profiles\\mine.pxf\r\n"
             "Error 112: There is not enough space on the disk."}},
    Refused{"save without a name onto a read-only profile", Command::Save,
            [] { throw Failure(5, "Access is denied."); },
            {needName, "The profile has not been saved:\r\nC:\\profiles\\mine.pxf\r\nError 5: Access is denied."}},
    Refused{"save as of a directory the code page cannot hold", Command::SaveAs, [] { throw LineNotHeld(1); },
            {"The profile has not been saved:\r\nC:\\profiles\\mine.pxf\r\n"
             "The \"Backup/Restore/Update/Sync Directory\" field holds a character that this system's code page cannot store."},
            "BDIR"},
    Refused{"save as of file names the code page cannot hold", Command::SaveAs, [] { throw LineNotHeld(2); },
            {"The profile has not been saved:\r\nC:\\profiles\\mine.pxf\r\n"
             "The \"File Name(s)\" field holds a character that this system's code page cannot store."},
            "FNAME"},
    Refused{"save as of a directory that starts as a byte-order mark", Command::SaveAs,
            [] { throw LineNotHeld(1, LineNotHeld::Why::StartsAsMark); },
            {"The profile has not been saved:\r\nC:\\profiles\\mine.pxf\r\n"
             "The \"Backup/Restore/Update/Sync Directory\" field starts with characters that a profile cannot store at its start."},
            "BDIR"},
    Refused{"save of database names the code page cannot hold", Command::Save, [] { throw LineNotHeld(3); },
            {needName, "The profile has not been saved:\r\nC:\\profiles\\mine.pxf\r\n"
             "The \"DB Name(s)\" field holds a character that this system's code page cannot store."},
            "DBNAME"}));

// A line break in a text would give the profile an eighth line and move every later value down.
struct LineBreak {
    const char* what;
    TextField field;
    std::string text;
    Command command;
    // Decides whether Save writes at once or asks first; Save As asks in either case.
    bool named;  // a current profile before the command
    Messages shown;
    const char* focused;
};

class LineBreakInAText : public ProfilesTest, public testing::WithParamInterface<LineBreak> {};

TEST_P(LineBreakInAText, IsRefusedNamingTheFieldAndTheOldProfileStays)
{
    const auto& c = GetParam();
    const auto path = folder / "kept.pxf";
    const std::string before = fileBytes(fixture("full.pxf"));
    // A complete profile is already in place, so a write begun before the refusal would show as
    // changed bytes.
    putFile(path, before);
    dialog.confirms(path.string());
    if (c.named) form.profileName = path.string();
    fields.setText(c.field, c.text);

    run(c.command, form);

    // The last entry of shown holds just the field's label, because the path is not known until
    // the test runs. The full message is put together around it; the right-hand side is finished
    // before the assignment, so reading and replacing the same element is fine.
    Messages expected = c.shown;
    expected.back() = "The profile has not been saved:\r\n" + path.string() + "\r\nThe \"" + expected.back() +
                      "\" field holds a line break, which a profile cannot store.";
    EXPECT_EQ(msgBox.shown, expected) << c.what;
    EXPECT_EQ(fileBytes(path), before) << c.what;
    // The conditional applies to the whole && expression: no question only for Save with a current
    // profile, one otherwise. A text with a line break therefore still gets as far as the dialog
    // before it is refused.
    EXPECT_EQ(dialog.asked.size(), c.named && c.command == Command::Save ? 0u : 1u) << c.what;
    EXPECT_EQ(fields.focused, c.focused) << c.what;
}

// CR LF, CR alone and LF alone each count as a line break, at the end of a text as well as inside
// it, and when the text is nothing else.
INSTANTIATE_TEST_SUITE_P(Texts, LineBreakInAText, testing::Values(
    LineBreak{"CR LF in the directory, Save As", TextField::BDIR, "C:\\one\r\nC:\\two", Command::SaveAs, false,
              {"Backup/Restore/Update/Sync Directory"}, "BDIR"},
    LineBreak{"a lone CR in the file names, Save", TextField::FNAME, "a\rb", Command::Save, true, {"File Name(s)"}, "FNAME"},
    LineBreak{"a lone LF ending the database names, Save", TextField::DBNAME, "MemoDB\n", Command::Save, true,
              {"DB Name(s)"}, "DBNAME"},
    LineBreak{"a CR in the file names, Save without a name: after the dialog", TextField::FNAME, "\r",
              Command::Save, false, {needName, "File Name(s)"}, "FNAME"}));

// Stands in for a double-byte code page decoded as Wine decodes one: a lead byte 0x81 to 0x9F takes
// the next byte with it, whatever it is, line ends included.
std::string leadBytesTakeTheNext(const std::string& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed, and 0x81 would then be negative and fall below the range; the
        // cast keeps the comparison right.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x81 || byte > 0x9F) {
            text += bytes[i];
        } else if (i + 1 < bytes.size()) {
            // The next byte is swallowed unseen: "\x81\r\n" decoded whole gives "<pair>" and a
            // lone LF. A line end can vanish this way, which is why splitting has to come before
            // decoding.
            text += "<pair>";
            ++i;
        } else {
            // A lead byte with nothing after it, as happens when a line is cut off just behind it.
            text += "<lone>";
        }
    }
    return text;
}

struct Lines {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

class ProfileLines : public testing::TestWithParam<Lines> {};

TEST_P(ProfileLines, SplitFirstThenDecodedInTheEncodingTheMarkNames)
{
    // The decoder is passed in, so the result does not depend on the code page of the machine
    // running the test. Under a mark it must not be used: "<pair>" or "<lone>" in a marked case
    // would give that away.
    EXPECT_EQ(profileLines(GetParam().bytes, leadBytesTakeTheNext), GetParam().lines) << GetParam().what;
}

using namespace std::string_literals;

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string fffd = "\xEF\xBF\xBD";

// Literals are split after a mark where the next letter, such as C or a, is a hex digit that the
// escape would otherwise take in. The s suffix keeps the NUL bytes of UTF-16, at which a plain C
// string would end. In the little-endian case the bytes 0A 01 are the one character U+010A, which
// comes out as C4 8A; a split on single LF bytes would tear it apart.
INSTANTIATE_TEST_SUITE_P(Encodings, ProfileLines, testing::Values(
    Lines{"no mark: a lead byte before CR LF keeps the line end", "a\x81\r\nb\x81\x40\r\n\x81\n7\r\n",
          {"a<lone>", "b<pair>", "<lone>", "7"}},
    Lines{"no mark: eight lines give seven", "1\n2\n3\n4\n5\n6\n7\n8\n", {"1", "2", "3", "4", "5", "6", "7"}},
    Lines{"UTF-8 mark: the rest is UTF-8, not decoded", "\xEF\xBB\xBF" "C:\\bk\r\nd\xC3\xA9j\xC3\xA0\r\n\x81",
          {"C:\\bk", "d\xC3\xA9j\xC3\xA0", "\xEF\xBF\xBD"}},
    // One U+FFFD for each broken character: a byte that starts none, or the start of one that breaks off.
    Lines{"UTF-8 mark: bytes that are not UTF-8 become U+FFFD",
          "\xEF\xBB\xBF" "a\xC3\r\n\xE2\x82x\n\xC0\xAF\n\xED\xA0\x80\n\xF4\x90\x80\x80\n\xF0\x9F\x98!\n\xFF\xE9t\xC3\xA9\xF0\x9F\x98\x80",
          {"a" + fffd, fffd + "x", fffd + fffd, fffd + fffd + fffd, fffd + fffd + fffd + fffd, fffd + "!",
           fffd + fffd + "t\xC3\xA9\xF0\x9F\x98\x80"}},
    Lines{"UTF-16 LE: a character holding a LF byte ends no line",
          "\xFF\xFE" "C\0:\0\r\0\n\0\x0A\x01\xE9\0\n\0"s, {"C:", "\xC4\x8A\xC3\xA9"}},
    Lines{"UTF-16 BE: a character of bytes LF CR ends no line, a pair of surrogates is one character",
          "\xFE\xFF" "\x0A\x0D\0\r\0\n\xD8\x3D\xDE\x00"s, {"\xE0\xA8\x8D", "\xF0\x9F\x98\x80"}},
    Lines{"UTF-16 LE: a lone surrogate and an odd last byte become U+FFFD", "\xFF\xFE" "\x00\xD8\n\0a"s,
          {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
    Lines{"a mark alone holds no line", "\xFF\xFE", {}}));

// Written as they are, these first bytes would be read back as a mark.
TEST(RefuseStartAsMark, RefusesTheFirstLineOnlyWhenItsBytesAreAWholeMark)
{
    for (const std::string bytes : {"\xEF\xBB\xBF" "C:\\", "\xFF\xFE", "\xFE\xFF" "x\r\n"}) {
        try {
            refuseStartAsMark(bytes);
            ADD_FAILURE() << "not refused: " << bytes;
        } catch (const LineNotHeld& refusal) {
            EXPECT_EQ(refusal.line(), 1);
            EXPECT_EQ(refusal.why(), LineNotHeld::Why::StartsAsMark);
        }
    }
    // Accepted: no bytes at all, a mark cut short, and a whole mark at the start of the second
    // line, since a mark counts only at the very beginning of a file.
    for (const std::string bytes : {"", "\xEF\xBB" "C:\\", "\xFF", "C:\r\n\xFF\xFE"}) EXPECT_NO_THROW(refuseStartAsMark(bytes));
}

TEST_F(ProfilesTest, AProfileWithAMarkLoadsAndIsSavedWithoutOne)
{
    const auto path = folder / "marked.pxf";
    putFile(path, "\xEF\xBB\xBF" "C:\\bk\r\nlist.txt\r\nMemoDB\r\n3\r\n38400\r\n1\r\n1\r\n");
    dialog.confirms(path.string());
    Open_Click(form);
    EXPECT_EQ(window(), (Window{"C:\\bk", "list.txt", "MemoDB", 3, 38400, 1, 1}));
    // No dialog answer is needed again, because Open has made this file the current profile. The
    // bytes match the ones put in the file except for the three of the mark.
    Save_Click(form);
    EXPECT_EQ(fileBytes(path), "C:\\bk\r\nlist.txt\r\nMemoDB\r\n3\r\n38400\r\n1\r\n1\r\n");
}

TEST_F(ProfilesTest, TheDialogsStartWithTheCurrentProfile)
{
    const auto path = (folder / "current.pxf").string();
    dialog.confirms(path);
    Saveas_Click(form);
    Open_Click(form);
    ASSERT_EQ(dialog.asked.size(), 2u);
    // The first dialog has no current profile to suggest; the name confirmed there is what the
    // second one starts with.
    expectProfileDialog(dialog.asked[0], FakeFileDialog::Kind::Save);
    expectProfileDialog(dialog.asked[1], FakeFileDialog::Kind::Open, path);
}

struct Cancelled {
    Command command;
    FakeFileDialog::Kind asked;
    Messages shown;
};

class CancelledDialog : public ProfilesTest, public testing::WithParamInterface<Cancelled> {};

// A cancel is the user's answer, not a failure: nothing is read or written, and only Save, which
// needed a name, has said why it asked.
TEST_P(CancelledDialog, ReadsAndWritesNothing)
{
    const auto& c = GetParam();
    dialog.cancels();
    run(c.command, form);
    ASSERT_EQ(dialog.asked.size(), 1u);
    expectProfileDialog(dialog.asked[0], c.asked);
    EXPECT_EQ(msgBox.shown, c.shown);
    EXPECT_EQ(window(), oldWindow);
    // The name stays empty, so a later Save would ask again instead of writing to a name nobody
    // confirmed.
    EXPECT_EQ(form.profileName, "");
    EXPECT_EQ(filesInFolder(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, CancelledDialog, testing::Values(
    Cancelled{Command::Open, FakeFileDialog::Kind::Open, {}},
    Cancelled{Command::Save, FakeFileDialog::Kind::Save, {needName}},
    Cancelled{Command::SaveAs, FakeFileDialog::Kind::Save, {}}));

class MissingProfile : public ProfilesTest, public testing::WithParamInterface<bool> {};

// Named at start or chosen in Open, a profile that is not there is told the same way, and stays the
// current profile: Save then writes there without a dialog.
TEST_P(MissingProfile, IsToldAndSaveThenWritesIt)
{
    const bool chosenInTheDialog = GetParam();
    // Inside the fixture's own folder, which exists, so only the file is missing and the later
    // Save can create it.
    const auto path = (folder / "no such profile.pxf").string();
    if (chosenInTheDialog) {
        dialog.confirms(path);
        Open_Click(form);
    } else {
        openProfile(form, path);
    }
    EXPECT_EQ(msgBox.shown, Messages{"The profile could not be opened:\r\n" + path + "\r\nError 2: No such file or directory"});
    // A failed open must not leave a half-filled window, as its values are what Save writes below.
    EXPECT_EQ(window(), oldWindow);
    EXPECT_EQ(dialog.asked.size(), chosenInTheDialog ? 1u : 0u);
    Save_Click(form);
    EXPECT_EQ(dialog.asked.size(), chosenInTheDialog ? 1u : 0u) << "Save asked for a name";
    // Proves where the name was kept: the file that could not be opened now holds the old window's
    // values.
    EXPECT_EQ(fileBytes(path), "D:\\old dir\r\nold name\r\nold db\r\n2\r\n19200\r\n0\r\n0\r\n");
}

INSTANTIATE_TEST_SUITE_P(WaysIn, MissingProfile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique.
                             return std::string(info.param ? "ChosenInOpen" : "NamedAtStart");
                         });

struct DialogFailing {
    Command command;
    Messages shown;
};

class DialogFails : public ProfilesTest, public testing::WithParamInterface<DialogFailing> {};

// Not a cancel: the dialog itself failed, and the handler's guard says so; nothing is read or written.
TEST_P(DialogFails, TheUserHearsOfItOnceAndNothingIsWritten)
{
    const auto& c = GetParam();
    dialog.fails(fileDialogFailure(12290));
    // The failure may leave the command as an exception, so the command runs under the same guard
    // as a real handler; otherwise the test itself would end there.
    runHandler(msgBox, [&] { run(c.command, form); });
    EXPECT_EQ(msgBox.shown, c.shown);
    EXPECT_EQ(window(), oldWindow);
    EXPECT_EQ(filesInFolder(), 0u);
}

// Open and Save As show the bare error. Save adds its heading, but no path, since the dialog
// failed before there was a name.
INSTANTIATE_TEST_SUITE_P(Commands, DialogFails, testing::Values(
    DialogFailing{Command::Open, {"Error 12290: The file dialog failed with error 12290"}},
    DialogFailing{Command::SaveAs, {"Error 12290: The file dialog failed with error 12290"}},
    DialogFailing{Command::Save, {needName, "The profile has not been saved:\r\nError 12290: The file dialog failed with error 12290"}}));


// A sparse file: gigabytes on paper, nothing on the disk, so the case stays quick.
struct Sparse {
    const char* what;
    std::string start;
    std::uintmax_t size;
    bool refused;
};

class SparseProfile : public ProfilesTest, public testing::WithParamInterface<Sparse> {};

TEST_P(SparseProfile, IsReadOnlyAsFarAsItsSeventhLine)
{
    const auto& c = GetParam();
    const auto path = folder / "big.pxf";
    putFile(path, c.start);
    // Growing a file this way fills it with NUL bytes, none of which is a line end. The seventh
    // line end is therefore either in start or nowhere.
    fs::resize_file(path, c.size);
    dialog.confirms(path.string());
    Open_Click(form);
    if (c.refused) {
        EXPECT_EQ(msgBox.shown, Messages{"The profile could not be opened:\r\n" + path.string() +
                                         "\r\nError 32000: The file is too large to be a profile"}) << c.what;
        EXPECT_EQ(window(), oldWindow) << c.what;
    } else {
        EXPECT_TRUE(msgBox.shown.empty()) << c.what;
        EXPECT_EQ(window(), loaded()) << c.what;
    }
}

// What decides is whether the seventh line end comes early, not the size: 3 GB after seven lines
// loads normally, while 2 MB after six is refused because the last line never ends. The ull suffix
// is needed since 3 << 30 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Sizes, SparseProfile, testing::Values(
    Sparse{"one line of 3 GB", "C:\\pilot", 3ull << 30, true},
    Sparse{"seven lines, then 3 GB of NULs", "C:\\pilot\r\nlist.txt\r\nMemoDB\r\n3\r\n38400\r\n1\r\n1\r\n", 3ull << 30, false},
    Sparse{"six lines, then 2 MB of NULs", "C:\\pilot\r\nlist.txt\r\nMemoDB\r\n3\r\n38400\r\n1\r\n", 2u << 20, true}));

// A source of the given bytes, then `fill` without end; counts what it handed out.
struct Source {
    std::string start;
    char fill;
    std::size_t given = 0;

    std::size_t readSome(char* buffer, std::size_t size)
    {
        // given + i is the position in the whole stream, so a piece may begin in start and run on
        // into fill. The full size is returned on each call and an end is never signalled: the
        // reader has to stop by itself.
        for (std::size_t i = 0; i < size; ++i) buffer[i] = given + i < start.size() ? start[given + i] : fill;
        given += size;
        return size;
    }
};

struct Limited {
    const char* what;
    std::string start;
    char fill;
    std::size_t returned;  // 0 when refused as too large
};

class ReadProfileBytes : public testing::TestWithParam<Limited> {};

// The memory a read takes stays below the limit and a piece, however long the file.
TEST_P(ReadProfileBytes, StopsAtTheSeventhLineEndOrTheLimit)
{
    const auto& c = GetParam();
    Source source{c.start, c.fill};
    // Captures by reference, so the count stays in source even if the reader copies the callable.
    const ReadSome readSome = [&source](char* buffer, std::size_t size) { return source.readSome(buffer, size); };
    if (c.returned == 0) {
        try {
            // Should this return, ADD_FAILURE reports it; the catch is for the expected refusal.
            readProfileBytes(readSome);
            ADD_FAILURE() << c.what << ": read without end";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), 32000) << c.what;
        }
    } else {
        EXPECT_EQ(readProfileBytes(readSome).size(), c.returned) << c.what;
    }
    // One piece may straddle the limit, hence the 4096 on top. The check also runs after a
    // refusal.
    EXPECT_LE(source.given, profileByteLimit + 4096) << c.what;
}

// The sizes are counted up to and including the seventh LF: 9 bytes for three texts, 3 for the
// port, 6 for the speed and 6 for the boxes make 24. At the limit, limit - 7 letters and seven LFs
// fit exactly, and one more letter does not. In UTF-16, 2 + 4 + 12 = 18 bytes hold seven LF
// characters, while units of 0A 0A are none. FE followed by LF is no mark, so that case is read as
// single bytes: 1 + 7 = 8.
INSTANTIATE_TEST_SUITE_P(Sources, ReadProfileBytes, testing::Values(
    Limited{"line ends without end", "", '\n', 7},
    Limited{"seven lines, then text without end", "a\r\nb\r\nc\r\n1\r\n9600\r\n0\r\n0\r\n", 'x', 24},
    Limited{"one line without end", "C:\\pilot", 'x', 0},
    Limited{"seventh line end as the limit's last byte", std::string(profileByteLimit - 7, 'x'), '\n',
            profileByteLimit},
    Limited{"seventh line end one byte past the limit", std::string(profileByteLimit - 6, 'x'), '\n', 0},
    Limited{"UTF-16 of seven lines, then text without end", "\xFF\xFE" + std::string("a\0\n\0", 4) + std::string(
            "\n\0\n\0\n\0\n\0\n\0\n\0", 12), 'x', 18},
    Limited{"UTF-16 whose characters hold LF bytes but no LF", "\xFF\xFE", '\n', 0},
    Limited{"a first byte of a mark alone, then line ends", "\xFE", '\n', 8}));

TEST_F(ProfilesTest, OpenitRaisesOnAProfileItCannotApply)
{
    // openit throws where Open_Click may stay silent: the fixture table shows no message for the
    // first three files, whereas a missing file is reported. Code that calls openit directly has
    // to catch Failure for both kinds.
    for (const char* name : {"five_lines.pxf", "rom_3.pxf", "exclude_not_number.pxf", "no such profile.pxf"}) {
        EXPECT_THROW(openit(form, fixture(name).string()), Failure) << name;
    }
}

// A device's name reaches no store, whichever way it comes: the command is refused with one message
// that names it, and the profile it names still becomes the current one, as any confirmed name does.
struct DeviceWayIn {
    const char* what;
    std::function<void(Form&, FakeFileDialog&, const std::string&)> command;
    // The first line of the expected message, which depends on whether the way in reads or writes.
    const char* notDone;
};

void PrintTo(const DeviceWayIn& c, std::ostream* out) { *out << c.what; }

class DeviceProfile : public testing::TestWithParam<std::tuple<DeviceWayIn, const char*>> {
protected:
    UntouchedProfileStore store;
    ProfileForm rig{store};
};

TEST_P(DeviceProfile, IsRefusedBeforeTheStoreIsReached)
{
    const auto& [way, name] = GetParam();
    rig.fields.setText(TextField::BDIR, "C:\\kept");
    way.command(rig.form, rig.dialog, name);
    EXPECT_EQ(rig.msgBox.shown, std::vector<std::string>{std::string(way.notDone) + "\r\n" + name +
                                                         "\r\nError 32002: The name is that of a device or a pipe, "
                                                         "not of a file on disk"});
    // Holds for the write commands too, so a later Save goes to the same name and is refused
    // again.
    EXPECT_EQ(rig.form.profileName, name);
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\kept");
}

// Save Profile sets the name directly, because Save would otherwise report a missing name and open
// the dialog first, and the single message expected would not match.
const DeviceWayIn deviceWaysIn[] = {
    {"Open Profile", [](Form& form, FakeFileDialog& dialog, const std::string& name) {
         dialog.confirms(name);
         Open_Click(form);
     }, "The profile could not be opened:"},
    {"the command line or a drop", [](Form& form, FakeFileDialog&, const std::string& name) { openProfile(form, name); },
     "The profile could not be opened:"},
    {"Save Profile As", [](Form& form, FakeFileDialog& dialog, const std::string& name) {
         dialog.confirms(name);
         Saveas_Click(form);
     }, "The profile has not been saved:"},
    {"Save Profile", [](Form& form, FakeFileDialog&, const std::string& name) {
         form.profileName = name;
         Save_Click(form);
     }, "The profile has not been saved:"},
};

// Each of the four ways meets each of the four names, 16 cases in all. The names show that a
// directory, an extension or lower case does not turn a device into a file, and that a pipe's path
// is refused as well.
INSTANTIATE_TEST_SUITE_P(WaysIn, DeviceProfile,
                         testing::Combine(testing::ValuesIn(deviceWaysIn),
                                          testing::Values("COM1", "C:\\w5\\COM1.pxf", "aux.pxf", "\\\\.\\pipe\\p")));

}  // namespace
