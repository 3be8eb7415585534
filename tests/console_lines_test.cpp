// A console's rows into the lines of a transfer's entry: wraps, blanks, control characters, cmd's
// echo of line 2 wrapped anywhere, and the bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_lines.h"

namespace {

// The text laid out as a console of `width` columns lays it out: each line from the start of a
// row, wrapped at the width, every row filled to the width with NUL, as unwritten cells are.
std::vector<std::string> rowsOf(const std::vector<std::string>& lines, std::size_t width)
{
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        std::size_t at = 0;
        do {
            std::string row = line.substr(at, width);
            row.resize(width, '\0');
            rows.push_back(row);
            at += width;
        } while (at < line.size());
    }
    return rows;
}

const std::string prompt = "C:\\Users\\tom\\My Pilot>";
const std::string lineTwo = "pilot-xfer -p COM1 -i \"C:\\Pilot files\\memo pad.pdb\" \"C:\\Pilot files\\to do.pdb\"";

class EchoAcrossAWrap : public testing::TestWithParam<std::size_t> {};

// At each width the echo's rows end on another character; pilot-xfer's line after it stays a line of
// its own, also where the echo fills its last row.
TEST_P(EchoAcrossAWrap, IsOneLineAndWhatFollowsStaysApart)
{
    const std::size_t width = GetParam();
    const std::vector<std::string> printed{"", prompt + "set PILOTRATE=9600", "", prompt + lineTwo, "Installing", "done"};
    const ConsoleLines lines = consoleLines(rowsOf(printed, width), lineTwo, 1 << 20);
    EXPECT_EQ(lines.text, "\n" + prompt + "set PILOTRATE=9600\n\n" + prompt + lineTwo + "\nInstalling\ndone")
        << "width " << width;
    EXPECT_FALSE(lines.startCut);
}

// The echo is 100 characters: rows ending on a blank (21, 28, 54, 65, 93), on a letter (80), the
// echo filling its last row exactly (50, 100), and no wrap (120).
INSTANTIATE_TEST_SUITE_P(Widths, EchoAcrossAWrap, testing::Values(21, 28, 50, 54, 65, 80, 93, 100, 120));

std::string replacements(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xEF\xBF\xBD";
    return text;
}

struct RowsCase {
    const char* what;
    std::vector<std::string> rows;
    std::string commandLine;
    std::string text;
};

void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.what; }

class Rows : public testing::TestWithParam<RowsCase> {};

TEST_P(Rows, BecomeTheLinesTheConsoleShowed)
{
    EXPECT_EQ(consoleLines(GetParam().rows, GetParam().commandLine, 1 << 20).text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rows,
    testing::Values(
        RowsCase{"nothing", {}, "", ""},
        RowsCase{"blank rows only", {std::string(8, '\0'), "        "}, "", ""},
        RowsCase{"trailing blanks and NULs trimmed, inner NUL a blank", {std::string("ab\0c  \0\0", 8), "d       "}, "",
                 "ab c\nd"},
        RowsCase{"a full row goes on in the next", {"abcdefgh", "ij      ", "k       "}, "", "abcdefghij\nk"},
        RowsCase{"the last row never goes on", {"abcdefgh"}, "", "abcdefgh"},
        RowsCase{"control characters but tab", {std::string("a\x01\tb\x1b[0m\x1a\x7f", 10) + "  ", "z           "}, "",
                 "a\xEF\xBF\xBD\tb\xEF\xBF\xBD[0m\xEF\xBF\xBD\xEF\xBF\xBD\nz"},
        RowsCase{"UTF-8 cells kept", {"Gr\xC3\xBC\xC3\x9F" "e  ", "        "}, "", "Gr\xC3\xBC\xC3\x9F" "e"},
        // U+202E would draw "evil\u202Etxt.exe" as "evilexe.txt"; U+061C, U+200E, U+200F, U+202A to
        // U+202E and U+2066 to U+2069 are all such controls. Their neighbours U+061B, U+2029 and
        // U+206A are none.
        RowsCase{"bidirectional controls",
                 {"evil\xE2\x80\xAEtxt.exe ",
                  "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD ",
                  "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9 ", "\xD8\x9B\xE2\x80\xA9\xE2\x81\xAA "},
                 "",
                 "evil\xEF\xBF\xBDtxt.exe\n" + replacements(7) + "\n" + replacements(4) + "\n\xD8\x9B\xE2\x80\xA9\xE2\x81\xAA"},
        // The rows of a blank line and a prompt would end with the echo if joined; they are not part of it.
        RowsCase{"a line before a blank row is not taken into the echo",
                 {"C:\\>set X=1 ", "            ", "C:\\>a b c d ", "e f         "},
                 "a b c d e f",
                 "C:\\>set X=1\n\nC:\\>a b c d e f"},
        RowsCase{"an echo that never wrapped", {"C:\\>a b     ", "out         "}, "a b", "C:\\>a b\nout"},
        RowsCase{"no echo: a wrap on a blank stays two lines", {"C:\\>a b c d ", "e f         "}, "x y",
                 "C:\\>a b c d\ne f"}),
    [](const testing::TestParamInfo<RowsCase>& info) { return "case" + std::to_string(info.index); });

// A line of exactly `width` characters: `start`, then a name of M's, then `end`.
std::string filling(const std::string& start, const std::string& end, std::size_t width)
{
    return start + std::string(width - start.size() - end.size(), 'M') + end;
}

struct SignCase {
    const char* what;
    std::vector<std::string> printed;  // each line as pilot-xfer printed it, laid out 80 columns wide
    std::vector<std::string> shown;    // the lines the text keeps
};

void PrintTo(const SignCase& c, std::ostream* out) { *out << c.what; }

class SignAtAWrap : public testing::TestWithParam<SignCase> {};

// A line that fills its last row looks wrapped: joined with the next, a sign at its end or at the
// next one's start would no longer be at a line's end or start.
TEST_P(SignAtAWrap, KeepsTheSignsLineApart)
{
    std::string text;
    for (const std::string& line : GetParam().shown) text += (text.empty() ? "" : "\n") + line;
    EXPECT_EQ(consoleLines(rowsOf(GetParam().printed, 80), "", 1 << 20).text, text);
}

const std::string failedRestore = filling("Restoring C:\\Backup\\", ".pdb... failed.", 80);
const std::string restoredOk = filling("Restoring C:\\Backup\\", ".pdb... OK", 80);
const std::string failedMerge = filling("Merging C:\\Backup\\", ".pdb... failed.", 160);
const std::string longError = filling("   ERROR: Unable to open 'C:\\Backup\\", ".prc'!", 100);

INSTANTIATE_TEST_SUITE_P(Lines, SignAtAWrap, testing::Values(
    SignCase{"a failure that fills its row", {failedRestore, "Restoring C:\\Backup\\b.pdb... OK"},
             {failedRestore, "Restoring C:\\Backup\\b.pdb... OK"}},
    SignCase{"a failure that fills two rows", {failedMerge, "Merge done"}, {failedMerge, "Merge done"}},
    SignCase{"an error after a full row", {restoredOk, "   ERROR: Unable to open 'b.pdb'!"},
             {restoredOk, "   ERROR: Unable to open 'b.pdb'!"}},
    SignCase{"a cancel after a full row", {restoredOk, "CANCEL: Exiting on cancel"}, {restoredOk, "CANCEL: Exiting on cancel"}},
    SignCase{"an error line longer than a row stays whole", {longError, "done"}, {longError, "done"}},
    // Without a sign nothing tells a full row from a wrap.
    SignCase{"a full row without a sign goes on", {restoredOk, "Restore done"}, {restoredOk + "Restore done"}},
    SignCase{"a failure that ends its rows but not the text", {failedRestore}, {failedRestore}}));

struct LimitCase {
    std::size_t limit;
    std::string text;
    bool cut;
};

class Limit : public testing::TestWithParam<LimitCase> {};

TEST_P(Limit, KeepsTheNewestWholeLinesWithinIt)
{
    const ConsoleLines lines = consoleLines({"one     ", "two     ", "three   "}, "", GetParam().limit);
    EXPECT_EQ(lines.text, GetParam().text);
    EXPECT_EQ(lines.startCut, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Limits, Limit,
                         testing::Values(LimitCase{13, "one\ntwo\nthree", false}, LimitCase{12, "two\nthree", true},
                                         LimitCase{9, "two\nthree", true}, LimitCase{8, "three", true},
                                         LimitCase{5, "three", true}, LimitCase{4, "", true}));

}  // namespace
