// What Dovra is asked to do by the command line it was started with.
#pragma once

#include <string>
#include <vector>

#include "form.h"

// The arguments of a Windows command line as the C runtime splits them; the program's own name,
// which comes first, is left out.
std::vector<std::string> commandArguments(const std::string& commandLine);

// The text as one argument of such a command line: in double quotes when it holds a blank or a tab,
// or nothing, the backslashes before the closing quote doubled. A text that holds a quote of its own is given
// as it is, as the user wrote it.
std::string oneArgument(const std::string& text);

struct StartRequest {
    enum class Kind { EmptyWindow, OpenProfile, ShowUsage };

    Kind kind;
    // The profile's name as given, its quotes removed; empty unless kind is OpenProfile.
    std::string profile;

    friend bool operator==(const StartRequest&, const StartRequest&) = default;
};

// No argument opens the empty window and one names a profile to open. Anything else, and an
// argument that looks like an option, is answered with how Dovra is started.
StartRequest startRequest(const std::string& commandLine);

// Runs once the window shows: opens the profile as Open Profile would, or says how Dovra is started.
void startAsAsked(Form& form, const StartRequest& request);
