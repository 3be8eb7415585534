#include "console_lines.h"

#include <algorithm>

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

void appendLine(std::string& text, std::string_view cells)
{
    for (char c : trimmedCells(cells)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            text += ' ';
        else if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            text += replacement;
        else
            text += c;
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
        std::size_t end = endOfLine(rows, first);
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
