// What the window asks of a transfer's console owner on the owner's command line: whom to report
// to, the interpreter, the command file and the console's title. The secret does not come this way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ConsoleRequest {
    std::uint64_t receiver = 0;  // the handle of the window that takes the reports
    std::string interpreter;
    std::string name;            // the command file's plain name
    std::string title;

    friend bool operator==(const ConsoleRequest&, const ConsoleRequest&) = default;
};

// What follows the program's name: the mode's marker, then each part as one argument by the C
// runtime's rules, the handle in hexadecimal.
std::string consoleRequestArguments(const ConsoleRequest& request);

// Whether the command line starts the console mode: its first argument is the marker.
bool asksForConsole(const std::string& commandLine);

// Nothing unless the command line holds the marker and exactly the four parts, the handle a
// hexadecimal number and neither the interpreter nor the name empty.
std::optional<ConsoleRequest> consoleRequest(const std::string& commandLine);
