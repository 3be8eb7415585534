// The clock's texts every part of Dovra shows: a time of day, the log's stamp, and how long
// something took or has been running.
#pragma once

#include <cstdint>
#include <string>

#include "ended_transfer.h"

// A number of a clock in two digits or more, "07".
std::string twoDigits(int number);
// A clock's hour and minute, "21:04".
std::string hourAndMinute(const ClockTime& at);
// The date and the time to the second, "2026-12-05 09:07:03".
std::string dateAndSecond(const ClockTime& at);
// When what started then and took so long ended, on a clock that wraps at midnight; the date stays
// the start's.
ClockTime endedAt(const ClockTime& started, std::uint64_t durationMs);

// Every duration is written by one rule, whole seconds as hours, minutes and seconds with the hours
// left out only where asked; the two texts differ in how they come to whole seconds. A finished
// duration is rounded to the nearest, so that the log says what was measured; a running one counts
// only the seconds that have passed, so that it never shows a second before its end.

// "12.3 s" under a minute, "1:02:03" from then on, rounded.
std::string durationText(std::uint64_t milliseconds);
// "0:42", "2:05", "1:02:05": the whole seconds passed, the hours only once there is one.
std::string elapsedText(std::uint64_t milliseconds);
