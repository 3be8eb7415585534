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
// Raised by ShowOpen and ShowSave when the user cancels and CancelError is set.
constexpr long dialogCancelled = 32755;

// One of the numbers above with its description.
Failure ownFailure(long number);
