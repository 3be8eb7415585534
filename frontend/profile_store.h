// Where profile files are read from and written to. Texts are UTF-8 on this side; a store keeps
// them in the encoding of its files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "failure.h"

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The profile's first seven lines (fewer when it is shorter), as readProfileBytes and
    // profileLines take them; raises Failure when it cannot be opened or read.
    virtual std::vector<std::string> read(const std::string& path) = 0;

    // Replaces the file with content only once all of it is safely on disk: on any failure the
    // old file stays byte for byte and Failure is raised.
    virtual void write(const std::string& path, const std::string& content) = 0;
};

// Raised by write, before anything is written, when the content's line `line` (counted from 1)
// cannot be stored: the encoding of profiles cannot hold one of its characters, or the profile would
// start with the bytes of a byte-order mark, which would be read back as something else.
class LineNotHeld : public Failure {
public:
    enum class Why { Character, StartsAsMark };

    explicit LineNotHeld(int line, Why why = Why::Character)
        : Failure(ownFailure(characterNotHeld)), line_(line), why_(why) {}
    int line() const { return line_; }
    Why why() const { return why_; }

private:
    int line_;
    Why why_;
};

// A profile is seven lines of three typed texts and four short numbers: paths and names, a few
// hundred bytes. A megabyte keeps every profile a person could have written and refuses a file that
// is no profile before it takes the memory. The text boxes take text of any length, so a save past
// it is refused too: a profile that could not be opened again is not written.
constexpr std::size_t profileByteLimit = 1024 * 1024;

// Fills at most `size` bytes of `buffer` from the open profile; how many, 0 at its end.
using ReadSome = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads in pieces, and stops with the piece that holds the seventh line end (LF, in the encoding a
// byte-order mark names) or at the end of a shorter file; the bytes up to and with that line end.
// Raises ownFailure(profileTooLarge) when more than profileByteLimit bytes come before it.
std::string readProfileBytes(const ReadSome& readSome);

// Raises LineNotHeld for line 1 when the bytes a store would write start with a byte-order mark.
void refuseStartAsMark(const std::string& bytes);

// One line of the code page profiles are written in, without its line end, as UTF-8.
using LineDecoder = std::function<std::string(const std::string& bytes)>;

// The first seven lines of a profile's bytes as UTF-8. A file that starts with a byte-order mark is
// UTF-8 (EF BB BF) or UTF-16 (FF FE little-endian, FE FF big-endian); any other is split into lines
// before fromCodePage decodes each, so that no lead byte of a double-byte code page takes a line
// end with it. Lines end at LF, with or without a CR before it; a last line without one counts.
std::vector<std::string> profileLines(const std::string& bytes, const LineDecoder& fromCodePage);
