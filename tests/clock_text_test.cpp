// The clock's texts: the two ways a duration comes to whole seconds, and the clock's wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "clock_text.h"

namespace {

// A finished duration rounds to the nearest tenth or second; a running one counts only the whole
// seconds passed.
struct DurationCase {
    std::string (*text)(std::uint64_t milliseconds);
    std::uint64_t ms;
    const char* expected;
};

class Duration : public testing::TestWithParam<DurationCase> {};

TEST_P(Duration, IsWrittenInWholeSecondsByItsRule)
{
    EXPECT_EQ(GetParam().text(GetParam().ms), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Durations, Duration, testing::Values(
    // Finished: in tenths under a minute, then in hours, minutes and seconds.
    DurationCase{durationText, 0, "0.0 s"}, DurationCase{durationText, 49, "0.0 s"},
    DurationCase{durationText, 50, "0.1 s"}, DurationCase{durationText, 12345, "12.3 s"},
    DurationCase{durationText, 59949, "59.9 s"}, DurationCase{durationText, 59950, "0:01:00"},
    DurationCase{durationText, 3723000, "1:02:03"}, DurationCase{durationText, 360000000, "100:00:00"},
    // Running: the hours only once there is one.
    DurationCase{elapsedText, 0, "0:00"}, DurationCase{elapsedText, 999, "0:00"},
    DurationCase{elapsedText, 42'000, "0:42"}, DurationCase{elapsedText, 125'900, "2:05"},
    DurationCase{elapsedText, 3'599'999, "59:59"}, DurationCase{elapsedText, 3'600'000, "1:00:00"},
    DurationCase{elapsedText, 3'725'000, "1:02:05"}, DurationCase{elapsedText, 36'000'000 * 3, "30:00:00"}));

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
