// Where profile files are read from and written to. Texts are UTF-8 on this side; a store keeps
// them in the encoding of its files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "failure.h"

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The profile from its start to the end of its seventh line, as readProfileBytes reads it;
    // raises Failure when it cannot be opened or read.
    virtual std::string read(const std::string& path) = 0;

    // Replaces the file with content only once all of it is safely on disk: on any failure the
    // old file stays byte for byte and Failure is raised.
    virtual void write(const std::string& path, const std::string& content) = 0;
};

// Raised by write, before anything is written, when the encoding of profiles cannot hold a
// character of the content's line `line` (counted from 1).
class LineNotHeld : public Failure {
public:
    explicit LineNotHeld(int line) : Failure(ownFailure(characterNotHeld)), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// A profile is seven lines of three typed texts and four short numbers: paths and names, a few
// hundred bytes. A megabyte keeps every profile a person could have written and refuses a file that
// is no profile before it takes the memory. The text boxes take text of any length, so a save past
// it is refused too: a profile that could not be opened again is not written.
constexpr std::size_t profileByteLimit = 1024 * 1024;

// Fills at most `size` bytes of `buffer` from the open profile; how many, 0 at its end.
using ReadSome = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads in pieces, and stops with the piece that holds the seventh line end (LF) or at the end of a
// shorter file; the bytes up to and with that line end. Raises ownFailure(profileTooLarge) when more
// than profileByteLimit bytes come before it.
std::string readProfileBytes(const ReadSome& readSome);
