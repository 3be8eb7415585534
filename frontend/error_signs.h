// The lines by which pilot-xfer tells of a file that failed although it ends with status 0.
#pragma once

#include <string_view>

// A line of pilot-xfer's without its trailing blanks, and without the blanks it indents most of its
// lines by.
std::string_view trimmedRight(std::string_view line);
std::string_view withoutIndent(std::string_view line);

// One of the lines that tell of a failure.
bool showsError(std::string_view line);

// The summary of a backup that counts files that failed ("2 files failed.", "1 file failed."),
// which names none of them.
bool countsFailedFiles(std::string_view line);

// A console row can split a line where it wraps, and a line that filled its row can be joined
// with the next one: a sign that a line starts with, or ends with, is then lost unless the rows
// are also looked at. `text` starts a sign that is read at a line's start (the rest of it may
// follow in later rows), or ends a sign that is read at a line's end.
bool startsError(std::string_view text);
bool endsError(std::string_view text);
