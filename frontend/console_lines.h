// A console's cells turned into the lines it showed, as a transfer's entry keeps them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ConsoleLines {
    // One line for each line printed, a wrapped line as one, trailing blanks trimmed, control
    // characters other than tab and the bidirectional format characters shown as U+FFFD, lines
    // separated by "\n", no empty line at the end.
    std::string text;
    bool startCut = false;  // the oldest lines went to keep `limit`
};

// `rows` holds every row's cells in UTF-8, unwritten cells as NUL or blank. A row whose last cell
// is taken goes on in the next one, unless the line so far ends with a sign of a failure or the next
// row starts with one (error_signs.h): a line that exactly filled its rows must not hide a sign in
// the next. cmd's echo of `commandLine` goes on wherever its wrap fell, since a wrap on a blank
// looks like a line end. At most `limit` bytes of the newest whole lines are kept.
ConsoleLines consoleLines(const std::vector<std::string>& rows, std::string_view commandLine, std::size_t limit);

// The lines of such a text, split at each "\n": none for an empty text.
std::vector<std::string_view> splitLines(std::string_view text);
