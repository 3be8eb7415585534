// What a transfer's console owner and the window tell each other, as bytes: the owner's start, its
// reports, and the end they add up to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmd_line.h"
#include "ended_transfer.h"

// Known only to the window and the one console owner it gave it to: a report without it is not the
// owner's.
using ConsoleSecret = std::array<std::uint8_t, 16>;

// A report's text is at most this: well above what the tallest console buffer the owner makes holds
// at a usual width. A longer text loses its oldest lines.
constexpr std::size_t reportTextLimit = 4 * 1024 * 1024;

// What the owner is given at its start, through a handle it inherits, never on its command line.
struct ConsoleStart {
    ConsoleSecret secret{};
    // The transfer as the window started it, and when, so that the owner can write the entry the
    // window would have when the window is gone by the end. Its line 2, UTF-8, is also how cmd's
    // echo is found however the console wrapped it. The title is not in it: it comes on the command
    // line.
    TransferStart transfer;
    ClockTime startedAt;
};

// The longest operation's caption a start carries.
constexpr std::size_t longestOperation = 256;
// The longest start: the secret, the numbers, the caption and line 2 at four bytes a character.
constexpr std::size_t consoleStartLimit =
    std::tuple_size_v<ConsoleSecret> + 9 * 4 + longestOperation + 4 * longestCommandLine;

std::string encodeConsoleStart(const ConsoleStart& start);
// Nothing for a start short of its secret and numbers, a caption longer than longestOperation or
// than what follows, or past the limit.
std::optional<ConsoleStart> decodeConsoleStart(std::string_view bytes);

// A key that the user pressed in the console to stop the transfer; the first one counts.
enum class ConsoleInterrupt : std::uint32_t { None, CtrlC, CtrlBreak };

struct ConsoleReport {
    ConsoleSecret secret{};
    std::uint32_t host = 0;  // the process id of the console's owner, the transfer's task
    bool ended = false;      // the interpreter has ended, with `status`
    std::uint32_t status = 0;
    ConsoleInterrupt interrupt = ConsoleInterrupt::None;
    bool consoleInFront = false;  // the console was the foreground window when this was sent
    std::uint32_t console = 0;    // its window; handles fit in 32 bits on 64-bit Windows too
    bool startScrolledOut = false;
    bool consoleClosing = false;  // the console's close event came: the owner ends next
    // UTF-8, as consoleLines makes it; at most reportTextLimit bytes.
    std::string text;
};

std::string encodeConsoleReport(const ConsoleReport& report);
// Nothing for bytes that are not a whole report: a size that disagrees with its text's, a text past
// the limit, a flag or key unknown.
std::optional<ConsoleReport> decodeConsoleReport(std::string_view bytes);

// Compared in a time that does not tell how much of a guess was right.
bool sameSecret(const ConsoleSecret& a, const ConsoleSecret& b);

// How the transfer ended, from the owner's last report (none when it sent none), once the owner has
// ended: an owner that ended before its interpreter had went with its console when that console's
// close event came or `consoleEndedFirst` (its window's process had ended by the owner's end, not
// after it), and was ended from outside otherwise.
TransferEnding transferEnding(const ConsoleReport* last, bool consoleEndedFirst);

// How long the transfer ran, in milliseconds of one clock: to when the report that its interpreter
// had ended came, since a box may have held back its end's handling past then; to `now` for one
// whose interpreter never said it ended, which ends only when its console or owner is found gone.
std::uint64_t transferDuration(const ConsoleReport* last, std::uint64_t startedAt, std::uint64_t interpreterEndedAt,
                               std::uint64_t now);
