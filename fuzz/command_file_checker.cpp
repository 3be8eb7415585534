// An independent reading of a command file by cmd's rules.
#include "command_file_checker.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view lineEnd = "\r\n";

bool isSpeedLine(std::string_view line)
{
    constexpr std::string_view prefix = "set PILOTRATE=";
    constexpr std::array<std::string_view, 6> speeds = {"2400", "4800", "9600", "19200", "38400", "57600"};
    if (!line.starts_with(prefix)) return false;
    line.remove_prefix(prefix.size());
    for (auto speed : speeds)
        if (line == speed) return true;
    return false;
}

// The port is COM1 to COM9 by its plain name, COM10 to COM256 only by the device namespace's.
bool startsWithPilotXfer(std::string_view line)
{
    constexpr std::string_view prefix = "pilot-xfer -p ";
    constexpr std::string_view deviceNamespace = "\\\\.\\";
    if (!line.starts_with(prefix)) return false;
    line.remove_prefix(prefix.size());
    const bool namespaced = line.starts_with(deviceNamespace);
    if (namespaced) line.remove_prefix(deviceNamespace.size());
    if (!line.starts_with("COM")) return false;
    line.remove_prefix(3);
    // This is the index of the first character after the digits: 0 when there is no digit, npos
    // when nothing follows them. npos must be ruled out before line[digits] is read. The test for
    // a leading zero refuses COM0 and COM05.
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || line[digits] != ' ' || line[0] == '0') return false;
    // A number too large for int leaves port at 0, which the range test then refuses.
    int port = 0;
    std::from_chars(line.data(), line.data() + digits, port);
    // The two booleans must agree: COM9 gives false == false and passes, COM10 without the prefix
    // gives true == false and fails.
    return port >= 1 && port <= 256 && (port >= 10) == namespaced;
}

bool endsCommand(char c)
{
    return c == '&' || c == '|' || c == '<' || c == '>';
}

// UTF-8: every byte but a continuation byte starts a character.
std::size_t characters(std::string_view line)
{
    std::size_t count = 0;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Walks the line once and returns the first fault, or an empty string. CR and LF must have been
// refused already, as commandFileFault does. The limit counts characters, the offsets count bytes
// from 0.
std::string commandLineFault(std::string_view line)
{
    constexpr std::size_t longest = 8191;
    if (characters(line) > longest) return "line 2 is longer than " + std::to_string(longest) + " characters";
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Tested before the quote state because quotes do not protect a percent sign. In %%% the
        // first two pair up and the third is lone.
        if (c == '%') {
            if (i + 1 == line.size() || line[i + 1] != '%')
                return "a lone percent sign at offset " + std::to_string(i) + " starts an expansion";
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            // A caret in here is literal and must not skip a character, or the closing quote of
            // "a^" would be missed.
            continue;
        } else if (c == '^') {
            // Otherwise the escaped character is stepped over, so it neither toggles quoting nor
            // ends the command. In a^^&b the second caret is used up that way and the & stands
            // bare.
            if (i + 1 == line.size()) return "a caret escapes the line break";
            // cmd expands percent signs before it looks at carets: a caret protects none.
            if (line[i + 1] != '%') ++i;
        } else if (endsCommand(c)) {
            return std::string("an unescaped ") + c + " at offset " + std::to_string(i) + " ends the command";
        }
    }
    return {};
}

}  // namespace

std::string commandFileFault(std::string_view content)
{
    std::array<std::string_view, 2> lines;
    for (auto& line : lines) {
        std::size_t end = content.find(lineEnd);
        if (end == std::string_view::npos) return "fewer than two lines ended by CR LF";
        line = content.substr(0, end);
        content.remove_prefix(end + lineEnd.size());
        if (line.find_first_of("\r\n") != std::string_view::npos) return "a lone CR or LF inside a line";
    }
    if (!content.empty()) return "text after the second line";
    if (!isSpeedLine(lines[0])) return "line 1 is not the speed line";
    if (!startsWithPilotXfer(lines[1])) return "line 2 does not start with the pilot-xfer command";
    return commandLineFault(lines[1]);
}

// Follows the same quote and caret steps as commandLineFault, so that both agree on what is
// escaped.
std::string lineAsRead(std::string_view line)
{
    std::string read;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '^' && !quoted && i + 1 < line.size() && line[i + 1] != '%') {
            // Appended here, past the quote test, so that an escaped quote does not toggle
            // quoting.
            read += line[++i];
            continue;
        }
        read += c;
    }
    return read;
}

// Written as the states of the documented rule, apart from Dovra's own splitter, so that one can
// be checked against the other: a run of backslashes is only counted until the character after it
// says what it means.
std::vector<std::string> runtimeArguments(std::string_view line)
{
    // Plain and Quoted both mean that an argument has begun, even while current is empty; that is
    // how "" yields an empty argument.
    enum class State { Between, Plain, Quoted };
    std::vector<std::string> arguments;
    State state = State::Between;
    std::size_t pendingBackslashes = 0;
    std::string current;
    const auto flushBackslashes = [&] {
        current.append(pendingBackslashes, '\\');
        pendingBackslashes = 0;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool blank = c == ' ' || c == '\t';
        if (state == State::Between) {
            if (blank) continue;
            state = State::Plain;
        }
        if (c == '\\') {
            ++pendingBackslashes;
            continue;
        }
        if (c == '"') {
            const bool escaped = pendingBackslashes % 2 == 1;
            current.append(pendingBackslashes / 2, '\\');
            pendingBackslashes = 0;
            if (escaped) {
                current += '"';
            } else if (state == State::Quoted && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                state = state == State::Quoted ? State::Plain : State::Quoted;
            }
            continue;
        }
        flushBackslashes();
        if (blank && state == State::Plain) {
            arguments.push_back(std::move(current));
            current.clear();
            state = State::Between;
            continue;
        }
        current += c;
    }
    // Backslashes that end the line have no quote after them and stay as they are. An argument
    // whose quote was never closed is still returned.
    flushBackslashes();
    if (state != State::Between) arguments.push_back(std::move(current));
    return arguments;
}
