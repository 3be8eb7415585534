// A numbered failure of a platform service: the number stays readable whatever language the text is in.
#pragma once

#include <stdexcept>
#include <string>

class Failure : public std::runtime_error {
public:
    Failure(long number, const std::string& description)
        : std::runtime_error(description), number_(number) {}

    long number() const { return number_; }
    std::string description() const { return what(); }

private:
    long number_;
};

// The front end's own failure numbers: the format's and the user's endings, not the system's.
constexpr long inputPastEndOfFile = 62;
constexpr long invalidPropertyValue = 380;
// What stops a command without being a failure of the system, reported as one so that the window
// and its fields live on: memory ran out, or the C++ runtime raised something of its own.
constexpr long outOfMemory = 7;
constexpr long internalError = 51;
// A file far longer than any profile: refused before it takes the memory.
constexpr long profileTooLarge = 32000;
// A text that the code page it must be stored in cannot hold exactly.
constexpr long characterNotHeld = 32001;
// A name that reaches a device or a pipe, or a handle that is not a file on disk: never read or
// written, since a serial line or a pipe can keep the window waiting for good.
constexpr long notDiskFile = 32002;

// One of the numbers above with its description.
Failure ownFailure(long number);

// An Open or Save As dialog that failed on its own, with the dialog's error code.
Failure fileDialogFailure(long error);

// "Error <number>: <description>", the way every failure is shown to the user.
std::string failureMessage(const Failure& failure);

// A command on a file that the system refused: the line that says what was not done, the file's
// path on the next line (when known), then the reason.
std::string notDoneMessage(const char* notDone, const std::string& path, const std::string& reason);
