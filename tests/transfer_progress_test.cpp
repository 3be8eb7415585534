// How far a transfer has got, in the parts that need no status bar: the new lines of a console's
// reports, the time left and how it is rounded and kept steady.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "transfer_progress.h"

namespace {

// A row feeds several whole console texts to one NewConsoleLines. The completed lines of every
// report are joined, but only the last report's unfinished line counts.
struct LinesCase {
    const char* name;
    std::vector<std::string> texts;  // each report's whole text, in their order
    std::string complete;            // the whole lines each of them brought, joined
    std::string unfinished;          // the last text's last line
};

// A failing case is named, not dumped as bytes.
void PrintTo(const LinesCase& row, std::ostream* out)
{
    *out << row.name;
}

// For "a\nb\nc\nd" and then "c\nd\ne\nf", the first text completes a, b and c. The second still
// holds c, the last one taken, so only d and e are new, and f stays unfinished. The match is on a
// whole line: "ab" does not count as the b taken before it.
const LinesCase linesCases[] = {
    {"EachLineOnceAsTheTextGrows", {"a\nb", "a\nb\nc\nd", "a\nb\nc\nd\ne"}, "a\nb\nc\nd\n", "e"},
    {"ALastLineRewrittenIsNeverComplete", {"a\nx 10%", "a\nx 90%"}, "a\n", "x 90%"},
    {"OldestLinesGoneTheNewOnesAfterTheLastTaken", {"a\nb\nc\nd", "c\nd\ne\nf"}, "a\nb\nc\nd\ne\n", "f"},
    // The newest line like the last one taken is that one.
    {"ALineSeenTwiceIsFoundFromTheEnd", {"x\ny\nx\nz", "y\nx\nz\nw"}, "x\ny\nx\nz\n", "w"},
    {"NothingLeftOfTheOldTextIsAllNew", {"a\nb\nc", "d\ne\nf"}, "a\nb\nd\ne\n", "f"},
    {"ALineThatOnlyEndsAnotherIsNotTheLastTaken", {"q\nb\nc", "ab\nc\nd"}, "q\nb\nab\nc\n", "d"},
    {"ATextWithoutALineEnd", {"", "a"}, "", "a"},
};

class NewLines : public testing::TestWithParam<LinesCase> {};

TEST_P(NewLines, AreTakenOnceInTheirOrder)
{
    // One object serves the whole row because it remembers the last line it took. A fresh one for
    // each text would take the same lines again.
    NewConsoleLines lines;
    std::string complete;
    std::string unfinished;
    for (const std::string& text : GetParam().texts) {
        const NewConsoleLines::Lines next = lines.next(text);
        complete += next.complete;
        unfinished = next.unfinished;
    }
    EXPECT_EQ(complete, GetParam().complete);
    EXPECT_EQ(unfinished, GetParam().unfinished);
}

INSTANTIATE_TEST_SUITE_P(Reports, NewLines, testing::ValuesIn(linesCases),
                         [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

struct MinutesCase {
    std::uint64_t ms;
    int minutes;
};

class MinutesLeft : public testing::TestWithParam<MinutesCase> {};

TEST_P(MinutesLeft, AreWholeWithOneBelowTwoAndNoneBelowOne)
{
    EXPECT_EQ(minutesLeft(GetParam().ms), GetParam().minutes) << GetParam().ms;
}

// From two minutes on, the time rounds to the nearest minute, so 149'999 ms gives 2 and 150'000 ms
// gives 3. Below two minutes it is cut off instead: 119'999 ms is still 1.
INSTANTIATE_TEST_SUITE_P(Rounding, MinutesLeft, testing::Values(
    MinutesCase{0, 0}, MinutesCase{59'999, 0}, MinutesCase{60'000, 1}, MinutesCase{119'999, 1},
    MinutesCase{120'000, 2}, MinutesCase{149'999, 2}, MinutesCase{150'000, 3}, MinutesCase{389'000, 6},
    MinutesCase{3'600'000, 60}));

struct SteadyCase {
    const char* name;
    std::vector<int> estimated;
    std::vector<int> said;
};

void PrintTo(const SteadyCase& row, std::ostream* out)
{
    *out << row.name;
}

// The first estimate is said as it is; later ones pull the said value by one at most. With 6, 8,
// 4, 6 the answers are 6, then 7 towards 8, then 6 towards 4, then 6.
const SteadyCase steadyCases[] = {
    {"SteadyEstimatesAsTheyAre", {6, 6, 5, 4}, {6, 6, 5, 4}},
    {"AJumpDownByAMinuteAtATime", {20, 3, 3, 3}, {20, 19, 18, 17}},
    {"AJumpUpByAMinuteAtATime", {2, 9, 9}, {2, 3, 4}},
    {"BackAndForthWithinAMinute", {6, 8, 4, 6}, {6, 7, 6, 6}},
};

class Steady : public testing::TestWithParam<SteadyCase> {};

TEST_P(Steady, MinutesMoveByOneAtMostBetweenTwoUpdates)
{
    SteadyMinutes minutes;
    std::vector<int> said;
    // The step is measured from what was last said, not from the last estimate, so the estimates
    // must go in order through the same object.
    for (int estimate : GetParam().estimated) said.push_back(minutes.next(estimate));
    EXPECT_EQ(said, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Updates, Steady, testing::ValuesIn(steadyCases),
                         [](const testing::TestParamInfo<SteadyCase>& info) { return info.param.name; });

struct LeftCase {
    const char* name;
    ItemTimes times;
    std::size_t total;
    std::uint64_t runningMs;
    std::uint64_t now;
    std::optional<std::uint64_t> left;
};

void PrintTo(const LeftCase& row, std::ostream* out)
{
    *out << row.name;
}

// In {1, 1000, 4, 16'000}, item 1 began at 1000 ms and item 4 at 16'000 ms: 15'000 ms over three
// items is 5'000 each. Six of 10 remain, and the one in hand has used 2'000 of its 5'000 at
// 18'000, which leaves 33'000. An item past its rate adds nothing rather than a negative time. An
// estimate needs both three items after the first and 15 seconds of running.
const LeftCase leftCases[] = {
    {"FewerThanThreeAfterTheFirst", {1, 1000, 3, 21'000}, 10, 60'000, 21'000, std::nullopt},
    {"BeforeFifteenSeconds", {1, 0, 4, 3'000}, 10, 14'999, 3'000, std::nullopt},
    {"AtTheRateSoFarLessTheOneInHand", {1, 1000, 4, 16'000}, 10, 18'000, 18'000, 6 * 5'000 + 3'000},
    {"TheOneInHandPastTheRate", {1, 1000, 4, 16'000}, 10, 30'000, 30'000, 6 * 5'000},
    {"FromTheFirstSeenWhenTheStartScrolledOut", {20, 1000, 23, 31'000}, 30, 40'000, 31'000, 7 * 10'000 + 10'000},
    {"ACountPastTheTotalLeavesTheOneInHand", {1, 1000, 6, 11'000}, 5, 20'000, 11'000, 2'000},
};

class TimeLeft : public testing::TestWithParam<LeftCase> {};

TEST_P(TimeLeft, ComesFromTheRateOnceEnoughIsDone)
{
    const LeftCase& row = GetParam();
    EXPECT_EQ(millisecondsLeft(row.times, row.total, row.runningMs, row.now), row.left);
}

INSTANTIATE_TEST_SUITE_P(Rates, TimeLeft, testing::ValuesIn(leftCases),
                         [](const testing::TestParamInfo<LeftCase>& info) { return info.param.name; });

}  // namespace
