// The session log's line index: what each append adds and drops, and every line's text after
// appends, drops past the bound, and a clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_log.h"

namespace {

// One run of appends to a fresh log. Each append has its own element in changes, as dropped lines
// and then added lines; lines and keptFrom describe only what is left after the last append.
struct IndexCase {
    const char* name;
    std::size_t bound;
    std::vector<std::string> entries;
    bool clearedBeforeLast;
    std::vector<LogChange> changes;
    std::vector<std::string> lines;
    // The text is the entries from this one on.
    std::size_t keptFrom;
};

// An old entry goes only if at least the bound is left without it. In
// WholeOldestEntriesGoPastTheBound the entries have 8, 8, 4 and 12 bytes and the bound is 10. The
// second append makes 16, and dropping 8 would leave 8, so nothing goes. The third makes 20: the
// first entry goes and leaves 12, giving {2, 1}. The fourth makes 24: two entries go, leaving 16
// and then 12, giving {3, 3}.
const IndexCase indexCases[] = {
    {"Empty", 10, {}, false, {}, {}, 0},
    {"OneEntry", 100, {"head\r\nline 2\r\n\r\n"}, false, {{0, 3}}, {"head", "line 2", ""}, 0},
    {"LinesEndedByLfAloneOrByAStrayCr", 100, {"a\nb\r\r\nc\r\n"}, false, {{0, 3}}, {"a", "b\r", "c"}, 0},
    {"AnUnendedLastLine", 100, {"a\r\nb", "c\r\n"}, false, {{0, 2}, {0, 1}}, {"a", "b", "c"}, 0},
    {"AnEmptyEntryAddsNoLine", 100, {"a\r\n", ""}, false, {{0, 1}, {0, 0}}, {"a"}, 0},
    // Without the first of the 15 bytes, 10 would be left, less than the bound.
    {"UnderTheBoundNothingGoes",
     11,
     {"one\r\n", "two\r\n", "six\r\n"},
     false,
     {{0, 1}, {0, 1}, {0, 1}},
     {"one", "two", "six"},
     0},
    {"WholeOldestEntriesGoPastTheBound",
     10,
     {"a1\r\na2\r\n", "b1\r\nb2\r\n", "c1\r\n", "d1\r\nd2\r\nd3\r\n"},
     false,
     {{0, 2}, {0, 2}, {2, 1}, {3, 3}},
     {"d1", "d2", "d3"},
     3},
    {"ExactlyTheBoundLeftIsEnough", 8, {"a1\r\n", "b1\r\nb2\r\n"}, false, {{0, 1}, {1, 2}}, {"b1", "b2"}, 1},
    {"OneEntryPastTheBoundStaysWhole",
     4,
     {"small\r\n", "large one\r\nlarger two\r\n"},
     false,
     {{0, 1}, {1, 2}},
     {"large one", "larger two"},
     1},
    {"ClearLeavesNoLine", 100, {"a\r\nb\r\n", "c\r\n"}, true, {{0, 2}, {0, 1}}, {"c"}, 1},
    {"UTF8KeptAsItIs", 100, {"Пётр データ\r\n"}, false, {{0, 1}}, {"Пётр データ"}, 0},
};

class LineIndex : public testing::TestWithParam<IndexCase> {};

TEST_P(LineIndex, CountsAndReachesEveryLine)
{
    const IndexCase& c = GetParam();
    SessionLog log(c.bound);
    std::vector<LogChange> changes;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        // The lines a clear removes are not counted as dropped by the append after it:
        // ClearLeavesNoLine expects {0, 1}.
        if (c.clearedBeforeLast && i + 1 == c.entries.size()) log.clear();
        changes.push_back(log.append(c.entries[i]));
    }
    EXPECT_EQ(changes, c.changes);
    // Fatal, so that no line past the end is asked for below.
    ASSERT_EQ(log.lineCount(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(log.line(i), c.lines[i]) << "line " << i;
    // allLines ends every line with CR LF, even one stored with a lone LF or with no end, while
    // text gives back the bytes as appended.
    std::string every;
    for (const std::string& line : c.lines) every += line + "\r\n";
    EXPECT_EQ(log.allLines(), every);
    std::string kept;
    for (std::size_t i = c.keptFrom; i < c.entries.size(); ++i) kept += c.entries[i];
    EXPECT_EQ(log.text(), kept);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Appends, LineIndex, testing::ValuesIn(indexCases),
                         [](const testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

std::string numberedEntry(int number)
{
    return "entry " + std::to_string(number) + "\r\nline of " + std::to_string(number) + "\r\n\r\n";
}

// Thousands of entries through a small bound let go of the dropped text many times over: each
// line must still be the one it was.
TEST(SessionLog, EveryLineStaysReachableWhileOldEntriesGoOverAndOver)
{
    SessionLog log(1000);
    int first = 0;
    for (int number = 0; number < 5000; ++number) {
        const LogChange change = log.append(numberedEntry(number));
        EXPECT_EQ(change.addedLines, 3u);
        // Entries go whole and have three lines each, so this keeps first at the number of the
        // oldest entry left.
        first += static_cast<int>(change.droppedLines / 3);
    }
    ASSERT_EQ(log.lineCount() % 3, 0u);
    ASSERT_GE(log.text().size(), 1000u);
    // Without its oldest entry the log would hold less than 1000 bytes, so it exceeds the bound by
    // less than one entry. At the end each entry has 28 bytes: 36 of them, 4964 to 4999, make
    // 1008.
    EXPECT_LT(log.text().size(), 1000u + numberedEntry(4999).size());
    for (std::size_t i = 0; i < log.lineCount(); i += 3) {
        const int number = first + static_cast<int>(i / 3);
        ASSERT_EQ(log.line(i), "entry " + std::to_string(number)) << "line " << i;
        ASSERT_EQ(log.line(i + 1), "line of " + std::to_string(number));
        ASSERT_EQ(log.line(i + 2), "");
    }
    EXPECT_EQ(log.line(log.lineCount() - 3), "entry 4999");
    EXPECT_EQ(log.text().substr(0, numberedEntry(first).size()), numberedEntry(first));
}

struct LinesCase {
    const char* name;
    std::vector<std::size_t> indices;
    std::string text;
};

const LinesCase linesCases[] = {
    {"None", {}, ""},
    {"One", {1}, "two\r\n"},
    {"ARunAndAGap", {0, 1, 3}, "one\r\ntwo\r\nfour\r\n"},
    {"TheLastWithoutItsEnd", {4}, "five\r\n"},
};

class SelectedLines : public testing::TestWithParam<LinesCase> {};

TEST_P(SelectedLines, AreEachEndedByCrLf)
{
    SessionLog log(100);
    log.append("one\r\ntwo\r\n");
    // The last line is left without an end on purpose, and index 3 lies in the second entry. The
    // 27 bytes stay under the bound, so nothing is dropped and the indices count from "one".
    log.append("three\r\nfour\r\nfive");
    EXPECT_EQ(log.lines(GetParam().indices), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Indices, SelectedLines, testing::ValuesIn(linesCases),
                         [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

}  // namespace
