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
