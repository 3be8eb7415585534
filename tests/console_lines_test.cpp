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
        // The rows of a blank line and a prompt would end with the echo if joined; they are not part of it.
        RowsCase{"a line before a blank row is not taken into the echo",
                 {"C:\\>set X=1 ", "            ", "C:\\>a b c d ", "e f         "},
                 "a b c d e f",
                 "C:\\>set X=1\n\nC:\\>a b c d e f"},
        RowsCase{"an echo that never wrapped", {"C:\\>a b     ", "out         "}, "a b", "C:\\>a b\nout"},
        RowsCase{"no echo: a wrap on a blank stays two lines", {"C:\\>a b c d ", "e f         "}, "x y",
                 "C:\\>a b c d\ne f"}),
    [](const testing::TestParamInfo<RowsCase>& info) { return "case" + std::to_string(info.index); });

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
