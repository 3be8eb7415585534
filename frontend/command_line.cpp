#include "command_line.h"

#include <cstddef>

#include "messages.h"
#include "profiles.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The program's name ends at the first blank outside double quotes. Each quote in it opens or closes
// a quoted part and is dropped, wherever it stands (C:\"My Tools"\Dovra.exe), and backslashes mean
// nothing in it.
std::size_t afterProgramName(const std::string& line)
{
    bool quoted = false;
    std::size_t at = 0;
    for (; at < line.size() && (quoted || !isBlank(line[at])); ++at)
        if (line[at] == '"') quoted = !quoted;
    return at;
}

}  // namespace

// 2n backslashes before a quote give n and the quote opens or closes a quoted part; 2n+1 give n and
// a quote of its own. Backslashes before anything else are themselves. Inside quotes, "" is one quote.
std::vector<std::string> commandArguments(const std::string& commandLine)
{
    std::vector<std::string> arguments;
    std::size_t at = afterProgramName(commandLine);
    for (;;) {
        while (at < commandLine.size() && isBlank(commandLine[at])) ++at;
        if (at >= commandLine.size()) return arguments;
        std::string argument;
        bool quoted = false;
        while (at < commandLine.size() && (quoted || !isBlank(commandLine[at]))) {
            std::size_t backslashes = 0;
            while (at < commandLine.size() && commandLine[at] == '\\') ++backslashes, ++at;
            if (at >= commandLine.size() || commandLine[at] != '"') {
                argument.append(backslashes, '\\');
                if (at < commandLine.size() && (quoted || !isBlank(commandLine[at]))) argument += commandLine[at++];
                continue;
            }
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument += '"';
            } else if (quoted && at + 1 < commandLine.size() && commandLine[at + 1] == '"') {
                argument += '"';
                ++at;
            } else {
                quoted = !quoted;
            }
            ++at;
        }
        arguments.push_back(argument);
    }
}

// The C runtime splits arguments at blanks and tabs outside double quotes; inside them backslashes
// are literal unless a quote follows, so those before the closing quote are doubled.
std::string oneArgument(const std::string& text)
{
    if (text.empty()) return "\"\"";
    if (text.find_first_of(" \t") == std::string::npos || text.find('"') != std::string::npos) return text;
    const std::size_t lastOther = text.find_last_not_of('\\');
    const std::size_t backslashes = lastOther == std::string::npos ? text.size() : text.size() - lastOther - 1;
    return '"' + text + std::string(backslashes, '\\') + '"';
}

StartRequest startRequest(const std::string& commandLine)
{
    const std::vector<std::string> arguments = commandArguments(commandLine);
    if (arguments.empty()) return {StartRequest::Kind::EmptyWindow, {}};
    const std::string& first = arguments.front();
    if (arguments.size() > 1 || first.empty() || first.front() == '/' || first.front() == '-')
        return {StartRequest::Kind::ShowUsage, {}};
    return {StartRequest::Kind::OpenProfile, first};
}

void startAsAsked(Form& form, const StartRequest& request)
{
    switch (request.kind) {
    case StartRequest::Kind::EmptyWindow: return;
    case StartRequest::Kind::OpenProfile: openProfile(form, request.profile); return;
    case StartRequest::Kind::ShowUsage: form.msgBox.show(text::startUsage); return;
    }
}
