#include "console_lines.h"

#include <algorithm>

#include "error_signs.h"

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool isBlankCell(char c)
{
    return c == ' ' || c == '\0';
}

bool wraps(const std::string& row)
{
    return !row.empty() && !isBlankCell(row.back());
}

std::string_view trimmedCells(std::string_view cells)
{
    const auto last = std::find_if_not(cells.rbegin(), cells.rend(), isBlankCell);
    return cells.substr(0, static_cast<std::size_t>(cells.rend() - last));
}

// The rows from `first` that make one line by their cells alone: the row past the last one.
std::size_t endOfLine(const std::vector<std::string>& rows, std::size_t first)
{
    std::size_t row = first;
    while (row + 1 < rows.size() && wraps(rows[row])) ++row;
    return row + 1;
}

// As endOfLine, but a row is also a line's end when its line so far ends with a sign of a failure,
// and a row that starts with one starts a line: a line that exactly fills its rows looks wrapped,
// and joined with the next it would hide that sign.
std::size_t endOfShownLine(const std::vector<std::string>& rows, std::size_t first)
{
    std::string line = rows[first];
    std::size_t row = first;
    while (row + 1 < rows.size() && wraps(rows[row]) && !endsError(line) && !startsError(rows[row + 1]))
        line += rows[++row];
    return row + 1;
}

std::string joinedRows(const std::vector<std::string>& rows, std::size_t first, std::size_t end)
{
    std::string cells;
    for (std::size_t row = first; row < end; ++row) cells += rows[row];
    return cells;
}

// Past the echo when the line from `first` ends with it, or `first` when it does not. The echo
// starts in a row that its cells tie to `first` (the prompt may wrap too); the rows past those hold
// nothing but the rest of it, so they are never longer together than the echo.
std::size_t endOfEcho(const std::vector<std::string>& rows, std::size_t first, std::string_view echo)
{
    const std::size_t lineEnd = endOfLine(rows, first);
    std::size_t tiedCells = std::string::npos;
    std::string cells;
    for (std::size_t row = first; row < rows.size(); ++row) {
        cells += rows[row];
        if (row + 1 == lineEnd) tiedCells = cells.size();
        const std::string_view text = trimmedCells(cells);
        if (text.ends_with(echo) && text.size() - echo.size() < tiedCells) return row + 1;
        if (row >= lineEnd && cells.size() - tiedCells > echo.size()) break;
    }
    return first;
}

// The bidirectional format characters in UTF-8: a list view and the status bar obey them, so a line
// could be drawn in another order than printed ("evil.exe" as "exe.live"). U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069.
constexpr std::string_view bidiControls[] = {
    "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
    "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9",
};

// The length of the bidirectional control that `text` starts with, or 0.
std::size_t bidiControlAt(std::string_view text)
{
    for (std::string_view control : bidiControls)
        if (text.starts_with(control)) return control.size();
    return 0;
}

void appendLine(std::string& text, std::string_view cells)
{
    const std::string_view shown = trimmedCells(cells);
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const auto byte = static_cast<unsigned char>(shown[at]);
        if (byte == 0) {
            text += ' ';
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            text += replacement;
        } else if (const std::size_t control = byte < 0x80 ? 0 : bidiControlAt(shown.substr(at))) {
            text += replacement;
            at += control - 1;
        } else {
            text += shown[at];
        }
    }
    text += '\n';
}

}  // namespace

ConsoleLines consoleLines(const std::vector<std::string>& rows, std::string_view commandLine, std::size_t limit)
{
    const std::string_view echo = trimmedCells(commandLine);
    bool echoFound = echo.empty();
    ConsoleLines lines;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = endOfShownLine(rows, first);
        if (!echoFound) {
            // cmd's line ends with its echo, even where the echo fills its last row.
            const std::size_t echoEnd = endOfEcho(rows, first, echo);
            echoFound = echoEnd > first;
            if (echoFound) end = echoEnd;
        }
        appendLine(lines.text, joinedRows(rows, first, end));
        first = end;
    }
    const std::size_t kept = lines.text.find_last_not_of('\n');
    lines.text.erase(kept == std::string::npos ? 0 : kept + 1);
    if (lines.text.size() > limit) {
        const std::size_t start = lines.text.find('\n', lines.text.size() - limit - 1);
        lines.text.erase(0, start == std::string::npos ? lines.text.size() : start + 1);
        lines.startCut = true;
    }
    return lines;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}
