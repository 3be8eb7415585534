// A profile's texts in the ANSI code page, the one profiles have always been written in, and back.
#pragma once

#include <string>
#include <vector>

// The content's bytes, converted line by line so that a refusal can say which text it was: raises
// LineNotHeld when the code page cannot hold a character or the bytes would start as a mark.
std::string ansiProfile(const std::string& content);

// The first seven lines of a profile's bytes, by profileLines, with the ANSI code page for lines
// that no byte-order mark names another encoding for.
std::vector<std::string> profileFromBytes(const std::string& bytes);
