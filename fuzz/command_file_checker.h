// An independent reading of a command file by cmd's rules: does it hold the speed line and exactly
// one pilot-xfer command, whatever the fields held?
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Empty when the file is sound, otherwise what is wrong with it.
//
// Sound means: exactly two lines, each ended by CR LF, with no other CR or LF; line 1 is
// "set PILOTRATE=" and one of the six speeds; line 2 starts "pilot-xfer -p COM", a port 1 to 4 and
// a blank, and nothing in it ends the command or is expanded. Outside double quotes an unescaped
// & | < or > ends it, ^ escapes the next character (a quote so escaped opens nothing), and a ^ before
// the line end escapes the line break, which joins the next line on; inside double quotes all of
// them are literal. A percent sign, inside quotes or not, is literal only as one of a pair. Line 2
// holds at most 8191 characters, all cmd reads of a line.
std::string commandFileFault(std::string_view content);

// Line 2 of a sound command file as cmd hands it to pilot-xfer: each %% read as %, and outside
// double quotes each caret taken off the character it escapes.
std::string lineAsRead(std::string_view line);

// A command line split into arguments by the C runtime's rules: blanks and tabs outside double
// quotes separate; a quote toggles quoting; 2n backslashes before a quote give n and the quote
// counts, 2n+1 give n and a literal quote; inside quotes "" is a literal quote.
std::vector<std::string> runtimeArguments(std::string_view line);
