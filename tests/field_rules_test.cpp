// Field rules: normalisation, keys, the exclude rules, the port and speed choices and Clear Fields.
#include <gtest/gtest.h>

#include "field_rules.h"
#include "memory_form.h"

namespace {

// A row gives the text typed, the result of checkvars and the text the field holds afterwards. In
// these rows a false result goes with an empty field.
struct Normalisation {
    std::string typed;
    bool passes;
    std::string after;
};

class CheckvarsNormalises : public testing::TestWithParam<Normalisation> {};

TEST_P(CheckvarsNormalises, TrimsBlanksAndOneFinalBackslash)
{
    // The field starts with the raw text and is read back after the call, because checkvars
    // rewrites the field in place. The key is a named string for the same reason: it can be
    // written back too.
    const auto& c = GetParam();
    MemoryForm form;
    form.setText(TextField::BDIR, c.typed);
    std::string key = "BDIR";
    EXPECT_EQ(checkvars(form, key), c.passes) << "typed [" << c.typed << "]";
    EXPECT_EQ(form.text(TextField::BDIR), c.after) << "typed [" << c.typed << "]";
}

INSTANTIATE_TEST_SUITE_P(Texts, CheckvarsNormalises, testing::Values(
    Normalisation{"", false, ""},
    // What normalisation empties is refused, and stays normalised.
    Normalisation{"   ", false, ""},
    Normalisation{"\\", false, ""},
    Normalisation{"  \\  ", false, ""},
    Normalisation{"C:\\", true, "C:"},
    Normalisation{"C:\\backup\\\\", true, "C:\\backup\\"},
    Normalisation{"  C:\\my backup\\ ", true, "C:\\my backup"},
    Normalisation{"\tdir\t", true, "\tdir\t"},
    Normalisation{" \tdir \t ", true, "\tdir \t"},
    // Characters, not bytes: in Shift-JIS the last byte of 表 and ソ is a backslash, of タ a caret
    // and of ポ a bar; in UTF-8 none of their bytes is ASCII.
    Normalisation{" C:\\データ\\表\\ ", true, "C:\\データ\\表"},
    Normalisation{"表", true, "表"},
    Normalisation{" ソ ", true, "ソ"},
    Normalisation{"タ ポ\\\\", true, "タ ポ\\"},
    Normalisation{"C:\\Пётр\\Архив\\", true, "C:\\Пётр\\Архив"},
    Normalisation{" C:\\José\\Müller 🎉\\ ", true, "C:\\José\\Müller 🎉"}));

// The field column matters only when selects is true. Rows whose key matches nothing still have to
// name a field, and the test ignores it.
struct Key {
    std::string given;
    std::string comesBack;
    bool selects;
    TextField field;
};

class CheckvarsKey : public testing::TestWithParam<Key> {};

TEST_P(CheckvarsKey, ComesBackUpperCasedAndTrimmedAndSelectsItsFieldOnly)
{
    const auto& c = GetParam();
    MemoryForm form;
    for (auto f : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) form.setText(f, " x\\ ");
    std::string key = c.given;
    EXPECT_EQ(checkvars(form, key), c.selects);
    EXPECT_EQ(key, c.comesBack);
    for (auto f : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) {
        const bool normalised = c.selects && f == c.field;
        EXPECT_EQ(form.text(f), normalised ? "x" : " x\\ ") << "key [" << c.given << "]";
    }
}

// The key is changed even when it selects nothing: " bdirx" comes back as "BDIRX" with a false
// result. The tab in "\tBDIR" is not trimmed, so that key matches no field.
INSTANTIATE_TEST_SUITE_P(Keys, CheckvarsKey, testing::Values(
    Key{"BDIR", "BDIR", true, TextField::BDIR},
    Key{"  fname ", "FNAME", true, TextField::FNAME},
    Key{"DbName", "DBNAME", true, TextField::DBNAME},
    Key{"\tBDIR", "\tBDIR", false, TextField::BDIR},
    Key{" bdirx", "BDIRX", false, TextField::BDIR},
    Key{"", "", false, TextField::BDIR}));

// The check answers with text, "-1" to go on and "0" after the message. The state is a number
// because the box is tried with values other than 0 and 1.
struct Exclude {
    int16_t excludeState;
    std::string fname;
    std::string check;        // getexclude(0)
    bool message;
    std::string fnameAfter;
    std::string argument;     // getexclude(1) afterwards
};

class GetexcludeRules : public testing::TestWithParam<Exclude> {};

TEST_P(GetexcludeRules, CheckThenArgument)
{
    const auto& c = GetParam();
    MemoryForm form;
    RecordingMsgBox box;
    form.setState(CheckBox::EXCLUDE, c.excludeState);
    form.setText(TextField::FNAME, c.fname);

    EXPECT_EQ(getexclude(form, box, 0), c.check);
    EXPECT_EQ(box.shown, c.message ? std::vector<std::string>{"You need to enter the full path/filename of the "
                                                              "file containing the list of database(s) to exclude"}
                                   : std::vector<std::string>{});
    EXPECT_EQ(form.text(TextField::FNAME), c.fnameAfter);
    EXPECT_EQ(getexclude(form, box, 1), c.argument);
    EXPECT_EQ(form.text(TextField::FNAME), c.fnameAfter) << "the argument changes no field";
}

INSTANTIATE_TEST_SUITE_P(Cases, GetexcludeRules, testing::Values(
    Exclude{1, "", "0", true, "", " -e "},
    Exclude{1, "   ", "0", true, "", " -e "},
    Exclude{1, " \\ ", "0", true, "", " -e "},
    Exclude{1, " C:\\ex.txt ", "-1", false, "C:\\ex.txt", " -e C:\\ex.txt"},
    Exclude{0, "", "-1", false, "", ""},
    Exclude{0, "  C:\\list\\ ", "-1", false, "C:\\list", ""},
    Exclude{2, "", "-1", false, "", ""},
    Exclude{-1, "x", "-1", false, "x", ""},
    Exclude{1, " C:\\データ\\表\\ ", "-1", false, "C:\\データ\\表", " -e C:\\データ\\表"}));

// Without the check first: the argument alone, or a checkval that is neither.
struct ExcludeAlone {
    int16_t checkval;
    std::string fname;
    std::string result;
};

class GetexcludeAlone : public testing::TestWithParam<ExcludeAlone> {};

TEST_P(GetexcludeAlone, TrimsForTheArgumentOnlyAndLeavesTheField)
{
    const auto& c = GetParam();
    MemoryForm form;
    RecordingMsgBox box;
    form.setState(CheckBox::EXCLUDE, 1);
    form.setText(TextField::FNAME, c.fname);
    EXPECT_EQ(getexclude(form, box, c.checkval), c.result) << "checkval " << c.checkval;
    EXPECT_EQ(form.text(TextField::FNAME), c.fname);
    EXPECT_TRUE(box.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GetexcludeAlone, testing::Values(
    ExcludeAlone{1, " list\\ ", " -e list\\"},
    ExcludeAlone{1, " リスト 表 ", " -e リスト 表"},
    ExcludeAlone{2, " x\\ ", ""}));

// These are the spellings that checkvars matches. A key spelled otherwise would make it return
// false and leave the field as it was.
TEST(KeyOf, NamesEachFieldAsCheckvarsKnowsIt)
{
    EXPECT_EQ(keyOf(TextField::BDIR), "BDIR");
    EXPECT_EQ(keyOf(TextField::FNAME), "FNAME");
    EXPECT_EQ(keyOf(TextField::DBNAME), "DBNAME");
}

TEST(Choices, EachButtonGivesItsPortAndSpeed)
{
    MemoryForm form;
    // Nothing deselects the previous button, so this also relies on a new choice replacing the old
    // one in its group.
    for (int i = 0; i < 4; ++i) {
        form.setSelected(OptionGroup::COMR, i, true);
        EXPECT_EQ(getcom(form), i + 1);
    }
    const int32_t speeds[] = {2400, 4800, 9600, 19200, 38400, 57600};
    for (int i = 0; i < 6; ++i) {
        form.setSelected(OptionGroup::SPEED, i, true);
        EXPECT_EQ(getspeed(form), speeds[i]);
    }
}

struct OtherPort {
    const char* typed;
    std::optional<int16_t> named;  // the port the box names, if any
};

class OtherPortChosen : public testing::TestWithParam<OtherPort> {};

// otherPortNumber tells a box that names no port from one that names port 1; getcom does not,
// since it falls back on 1. Both "1" and "" therefore give 1 from getcom.
TEST_P(OtherPortChosen, GivesTheNumberInTheBox)
{
    MemoryForm form;
    form.setOtherPort(GetParam().typed);
    form.setSelected(OptionGroup::COMR, otherPortIndex, true);
    EXPECT_EQ(otherPortNumber(form), GetParam().named) << "[" << GetParam().typed << "]";
    EXPECT_EQ(getcom(form), GetParam().named.value_or(1)) << "[" << GetParam().typed << "]";
}

constexpr std::nullopt_t none = std::nullopt;

// A number from 1 to 256 counts, with or without COM in any case, with outer blanks and leading
// zeros allowed: "cOm05" is 5. Signs, a tab, a blank after COM and trailing letters are refused.
// The last row does not fit 32 bits and must be refused, not wrapped into the range.
INSTANTIATE_TEST_SUITE_P(Typed, OtherPortChosen, testing::Values(
    OtherPort{"5", 5}, OtherPort{"9", 9}, OtherPort{"10", 10}, OtherPort{"256", 256}, OtherPort{"com7", 7},
    OtherPort{" COM12 ", 12}, OtherPort{"cOm05", 5}, OtherPort{"1", 1}, OtherPort{"4", 4},
    OtherPort{"0", none}, OtherPort{"257", none}, OtherPort{"", none}, OtherPort{"COMX", none},
    OtherPort{"COM", none}, OtherPort{"-7", none}, OtherPort{"+7", none}, OtherPort{"COM 7", none},
    OtherPort{"7a", none}, OtherPort{"\t7", none}, OtherPort{"99999999999", none}));

TEST(Choices, TheBoxCountsOnlyWhenOtherIsChosen)
{
    MemoryForm form;
    form.setOtherPort("COM7");
    form.setSelected(OptionGroup::COMR, 2, true);
    EXPECT_EQ(getcom(form), 3);
}

// COM1 and COM3 have buttons of their own and drop out, as do COM257 and LPT1. The second COM7 is
// dropped and com5 is upper-cased. The order is by number; as text, COM10 would come before COM5.
TEST(OtherPortChoices, AreTheSystemsPortsAboveCom4InOrderOnceByName)
{
    EXPECT_EQ(otherPortChoices({"COM12", "COM3", "COM7", "COM1", "COM7", "COM256", "COM257", "LPT1", "COM10", "com5"}),
              (std::vector<std::string>{"COM5", "COM7", "COM10", "COM12", "COM256"}));
    EXPECT_TRUE(otherPortChoices({}).empty());
}

TEST(Choices, NoneSelectedGivesCom1And9600)
{
    MemoryForm form;
    form.selectNone(OptionGroup::COMR);
    form.selectNone(OptionGroup::SPEED);
    EXPECT_EQ(getcom(form), 1);
    EXPECT_EQ(getspeed(form), 9600);
}

// Speed index 4 is 38400 and port index 2 is COM3. Choosing or deselecting a port must leave the
// speed alone.
TEST(Choices, EachGroupIsItsOwn)
{
    MemoryForm form;
    form.setSelected(OptionGroup::SPEED, 4, true);
    form.setSelected(OptionGroup::COMR, 2, true);
    EXPECT_FALSE(form.selected(OptionGroup::COMR, 0));
    EXPECT_EQ(getcom(form), 3);
    EXPECT_EQ(getspeed(form), 38400);
    form.setSelected(OptionGroup::COMR, 2, false);
    EXPECT_EQ(getcom(form), 1) << "deselecting leaves the group with none";
    EXPECT_EQ(getspeed(form), 38400);
}

// Everything is first moved off its starting value, so a field that the clearing skips shows.
// Afterwards index 0 (COM1) and index 2 (9600) are chosen.
TEST(ClearFields, RestoresTheStartingValues)
{
    MemoryForm form;
    for (auto f : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) form.setText(f, "text");
    form.setOtherPort("COM7");
    form.setSelected(OptionGroup::COMR, otherPortIndex, true);
    form.setSelected(OptionGroup::SPEED, 5, true);
    form.setState(CheckBox::ROM, 1);
    form.setState(CheckBox::EXCLUDE, 2);

    clearem_Click(form);

    for (auto f : {TextField::BDIR, TextField::FNAME, TextField::DBNAME}) EXPECT_EQ(form.text(f), "");
    EXPECT_EQ(form.otherPort(), "");
    for (int i = 0; i < optionCount(OptionGroup::COMR); ++i) EXPECT_EQ(form.selected(OptionGroup::COMR, i), i == 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(form.selected(OptionGroup::SPEED, i), i == 2);
    EXPECT_EQ(form.state(CheckBox::ROM), 0);
    EXPECT_EQ(form.state(CheckBox::EXCLUDE), 0);
}

}  // namespace
