#include "clock_text.h"

namespace {

constexpr std::uint64_t secondsInADay = 24 * 60 * 60;

enum class Hours { always, onceThereIsOne };

std::string wholeSeconds(std::uint64_t seconds, Hours hours)
{
    const std::uint64_t hourCount = seconds / 3600;
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const std::string minuteText =
        hours == Hours::always || hourCount > 0 ? std::to_string(hourCount) + ":" + twoDigits(minutes)
                                                : std::to_string(minutes);
    return minuteText + ":" + twoDigits(static_cast<int>(seconds % 60));
}

}  // namespace

std::string twoDigits(int number)
{
    const std::string digits = std::to_string(number);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string hourAndMinute(const ClockTime& at)
{
    return twoDigits(at.hour) + ":" + twoDigits(at.minute);
}

std::string dateAndSecond(const ClockTime& at)
{
    return std::to_string(at.year) + "-" + twoDigits(at.month) + "-" + twoDigits(at.day) + " " + twoDigits(at.hour) +
           ":" + twoDigits(at.minute) + ":" + twoDigits(at.second);
}

ClockTime endedAt(const ClockTime& started, std::uint64_t durationMs)
{
    const std::uint64_t seconds =
        (static_cast<std::uint64_t>(started.hour) * 3600 + static_cast<std::uint64_t>(started.minute) * 60 +
         static_cast<std::uint64_t>(started.second) + durationMs / 1000) % secondsInADay;
    ClockTime ended = started;
    ended.hour = static_cast<int>(seconds / 3600);
    ended.minute = static_cast<int>(seconds / 60 % 60);
    ended.second = static_cast<int>(seconds % 60);
    return ended;
}

std::string durationText(std::uint64_t milliseconds)
{
    const std::uint64_t tenths = (milliseconds + 50) / 100;
    if (tenths < 600) return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    return wholeSeconds((milliseconds + 500) / 1000, Hours::always);
}

std::string elapsedText(std::uint64_t milliseconds)
{
    return wholeSeconds(milliseconds / 1000, Hours::onceThereIsOne);
}
