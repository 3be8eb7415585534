// Profile files: the written bytes, loading the fixture profiles, and the Open, Save and Save As commands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>

#include "field_rules.h"
#include "file_profile_store.h"
#include "messages.h"
#include "profile_form.h"
#include "profiles.h"

namespace fs = std::filesystem;

namespace {

// A store that cannot write, as on a full disk.
class UnwritableStore : public FileProfileStore {
public:
    void write(const std::string&, const std::string&) override { throw Failure(112, "There is not enough space on the disk."); }
};

std::string fileBytes(const fs::path& path)
{
    FileProfileStore store;
    return store.read(path.string());
}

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
constexpr int16_t oldPort = 2;
constexpr int32_t oldSpeed = 19200;

struct Window {
    std::string bdir, fname, dbname;
    int16_t port;
    int32_t speed;
    int16_t rom, exclude;

    bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* os)
{
    *os << "{[" << w.bdir << "] [" << w.fname << "] [" << w.dbname << "] COM" << w.port << " " << w.speed
        << " ROM " << w.rom << " EXCLUDE " << w.exclude << "}";
}

const Window oldWindow{oldDirectory, oldFileName, oldDatabase, oldPort, oldSpeed, 0, 0};

class ProfilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() /
                 ("dovra-profiles-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        fs::create_directories(folder);
        set(oldWindow);
    }

    void TearDown() override { fs::remove_all(folder); }

    void set(const Window& w)
    {
        fields.setText(TextField::BDIR, w.bdir);
        fields.setText(TextField::FNAME, w.fname);
        fields.setText(TextField::DBNAME, w.dbname);
        fields.setSelected(OptionGroup::COMR, w.port - 1, true);
        for (int index = 0; index < optionCount(OptionGroup::SPEED); ++index)
            if (speedTable[index] == w.speed) fields.setSelected(OptionGroup::SPEED, index, true);
        fields.setState(CheckBox::ROM, w.rom);
        fields.setState(CheckBox::EXCLUDE, w.exclude);
    }

    Window window() const
    {
        return {fields.text(TextField::BDIR), fields.text(TextField::FNAME), fields.text(TextField::DBNAME),
                getcom(fields), getspeed(fields), fields.state(CheckBox::ROM), fields.state(CheckBox::EXCLUDE)};
    }

    std::size_t filesInFolder() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    FileProfileStore store;
    ProfileForm rig{store};
    MemoryForm& fields = rig.fields;
    RecordingMsgBox& msgBox = rig.msgBox;
    FakeFileDialog& dialog = rig.dialog;
    Form& form = rig.form;
    fs::path folder;
};

void expectProfileDialog(const FakeFileDialog::Shown& shown, FakeFileDialog::Kind kind)
{
    EXPECT_EQ(shown.kind, kind);
    EXPECT_TRUE(shown.cancelError);
    EXPECT_EQ(shown.filter, "All Files (*.*)|*.*|Dovra Files (*.pxf)|*.pxf");
    EXPECT_EQ(shown.filterIndex, 2);
}

TEST_F(ProfilesTest, SaveThenOpenGivesBackEveryValueAndTextsExactlyAsTyped)
{
    const Window saved{"C:\\a, b", "\"quoted\" name, and more", "  padded  ", 4, 2400, 1, 2};
    set(saved);
    const auto path = (folder / "round trip.pxf").string();
    dialog.confirms(path);
    Saveas_Click(form);

    clearem_Click(fields);
    Open_Click(form);

    EXPECT_EQ(window(), saved);
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{text::profileSaved});
}

struct Written {
    const char* what;
    Window window;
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
    return {"C:\\pilot", "list.txt", "MemoDB", oldPort, oldSpeed, rom, exclude};
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoadingFixture, testing::Values(
    Loading{"full.pxf", {"C:\\pilot\\backup", "exclude list.txt", "MemoDB", 3, 38400, 1, 1}},
    Loading{"comma_and_quote.pxf", {"C:\\a, b", "\"quoted\" name", "Memo,Todo", 4, 57600, 0, 1}},
    Loading{"empty_texts.pxf", {"", "", "", 3, 38400, 1, 1}},
    Loading{"ansi_text.pxf", {"Z:\\caf\xe9", "d\xe9j\xe0 vu.txt", "MemoDB", 1, 2400, 0, 0}},
    Loading{"port_7.pxf", loaded(oldPort)},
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
    Loading{"empty.pxf", oldWindow},
    Loading{"no such profile.pxf", oldWindow}));

TEST_F(ProfilesTest, OpenCancelledReadsNothingAndSaysNothing)
{
    dialog.cancels();
    Open_Click(form);
    ASSERT_EQ(dialog.shown.size(), 1u);
    expectProfileDialog(dialog.shown[0], FakeFileDialog::Kind::Open);
    EXPECT_EQ(window(), oldWindow);
    EXPECT_TRUE(msgBox.shown.empty());
    EXPECT_EQ(dialog.FileName(), "");
}

TEST_F(ProfilesTest, SaveWithoutNameAsksForOneAndWritesNothingWhenCancelled)
{
    dialog.cancels();
    Save_Click(form);
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{text::needProfileName});
    ASSERT_EQ(dialog.shown.size(), 1u);
    expectProfileDialog(dialog.shown[0], FakeFileDialog::Kind::Save);
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(ProfilesTest, SaveWithoutNameWritesWhereTheDialogSays)
{
    const auto path = folder / "chosen.pxf";
    dialog.confirms(path.string());
    Save_Click(form);
    EXPECT_EQ(msgBox.shown, (std::vector<std::string>{text::needProfileName, text::profileSaved}));
    EXPECT_EQ(fileBytes(path), "D:\\old dir\r\nold name\r\nold db\r\n2\r\n19200\r\n0\r\n0\r\n");
}

TEST_F(ProfilesTest, SaveWithNameWritesAtOnceOverTheOpenedProfile)
{
    const auto path = folder / "opened.pxf";
    putFile(path, fileBytes(fixture("full.pxf")));
    dialog.confirms(path.string());
    Open_Click(form);
    fields.setText(TextField::DBNAME, "ToDoDB");
    dialog.shown.clear();

    Save_Click(form);

    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{text::profileSaved});
    EXPECT_EQ(fileBytes(path), "C:\\pilot\\backup\r\nexclude list.txt\r\nToDoDB\r\n3\r\n38400\r\n1\r\n1\r\n");
}

TEST_F(ProfilesTest, SaveAsOverAnExistingFileReplacesItWithoutAQuestion)
{
    const auto path = folder / "existing.pxf";
    putFile(path, "a much longer profile that was here before\r\nwith more lines\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    dialog.confirms(path.string());
    Saveas_Click(form);
    ASSERT_EQ(dialog.shown.size(), 1u);
    expectProfileDialog(dialog.shown[0], FakeFileDialog::Kind::Save);
    EXPECT_EQ(msgBox.shown, std::vector<std::string>{text::profileSaved});
    EXPECT_EQ(fileBytes(path), "D:\\old dir\r\nold name\r\nold db\r\n2\r\n19200\r\n0\r\n0\r\n");
}

TEST_F(ProfilesTest, SaveAsCancelledWritesNothingAndSaysNothing)
{
    dialog.cancels();
    Saveas_Click(form);
    EXPECT_EQ(dialog.shown.size(), 1u);
    EXPECT_TRUE(msgBox.shown.empty());
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(ProfilesTest, FailedWriteSaysNothing)
{
    UnwritableStore unwritable;
    ProfileForm failing{unwritable};
    failing.dialog.confirms((folder / "p.pxf").string());
    Saveas_Click(failing.form);
    Save_Click(failing.form);
    EXPECT_TRUE(failing.msgBox.shown.empty());
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(ProfilesTest, OpenitRaisesOnAProfileItCannotApply)
{
    for (const char* name : {"five_lines.pxf", "rom_3.pxf", "exclude_not_number.pxf", "no such profile.pxf"}) {
        dialog.confirms(fixture(name).string());
        dialog.ShowOpen();
        EXPECT_THROW(openit(form), Failure) << name;
    }
}

}  // namespace
