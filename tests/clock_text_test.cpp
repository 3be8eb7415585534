// The clock's texts: the two ways a duration comes to whole seconds, and the clock's wrap.
#include <gtest/gtest.h>

#include <cstdint>

#include "clock_text.h"

namespace {

struct DurationCase {
    std::uint64_t ms;
    const char* text;
};

class Duration : public testing::TestWithParam<DurationCase> {};

TEST_P(Duration, InTenthsUnderAMinuteThenInHoursMinutesAndSeconds)
{
    EXPECT_EQ(durationText(GetParam().ms), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, Duration, testing::Values(
    DurationCase{0, "0.0 s"}, DurationCase{49, "0.0 s"}, DurationCase{50, "0.1 s"}, DurationCase{12345, "12.3 s"},
    DurationCase{59949, "59.9 s"}, DurationCase{59950, "0:01:00"}, DurationCase{3723000, "1:02:03"},
    DurationCase{360000000, "100:00:00"}));

struct ElapsedCase {
    std::uint64_t ms;
    const char* text;
};

class Elapsed : public testing::TestWithParam<ElapsedCase> {};

TEST_P(Elapsed, InWholeSecondsWithHoursOnlyOnceThereIsOne)
{
    EXPECT_EQ(elapsedText(GetParam().ms), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, Elapsed, testing::Values(
    ElapsedCase{0, "0:00"}, ElapsedCase{999, "0:00"}, ElapsedCase{42'000, "0:42"}, ElapsedCase{125'900, "2:05"},
    ElapsedCase{3'599'999, "59:59"}, ElapsedCase{3'600'000, "1:00:00"}, ElapsedCase{3'725'000, "1:02:05"},
    ElapsedCase{36'000'000 * 3, "30:00:00"}));

struct EndedAtCase {
    ClockTime started;
    std::uint64_t durationMs;
    ClockTime ended;
};

class EndedAt : public testing::TestWithParam<EndedAtCase> {};

TEST_P(EndedAt, AddsTheWholeSecondsOnAClockThatWrapsAndKeepsTheStartsDate)
{
    EXPECT_EQ(endedAt(GetParam().started, GetParam().durationMs), GetParam().ended);
}

INSTANTIATE_TEST_SUITE_P(Clock, EndedAt, testing::Values(
    EndedAtCase{{2026, 12, 5, 9, 7, 3}, 2'400, {2026, 12, 5, 9, 7, 5}},
    EndedAtCase{{2026, 12, 5, 9, 59, 59}, 1'000, {2026, 12, 5, 10, 0, 0}},
    EndedAtCase{{2026, 12, 31, 23, 59, 30}, 45'999, {2026, 12, 31, 0, 0, 15}}));

TEST(ClockText, WritesEachNumberInTwoDigitsOrMore)
{
    const ClockTime at{2026, 3, 5, 7, 4, 9};
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(123), "123");
    EXPECT_EQ(hourAndMinute(at), "07:04");
    EXPECT_EQ(dateAndSecond(at), "2026-03-05 07:04:09");
}

}  // namespace
