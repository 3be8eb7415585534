#include "console_request.h"

#include <vector>

#include "command_line.h"
#include "hex_text.h"

namespace {

constexpr const char* marker = "--transfer-console";

std::optional<std::uint64_t> fromHexadecimal(const std::string& text)
{
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        number = number * 16 + static_cast<std::uint64_t>(digit);
    }
    return number;
}

}  // namespace

std::string consoleRequestArguments(const ConsoleRequest& request)
{
    return std::string(marker) + ' ' + hexText(request.receiver) + ' ' + oneArgument(request.interpreter) + ' ' +
           oneArgument(request.name) + ' ' + oneArgument(request.title);
}

bool asksForConsole(const std::string& commandLine)
{
    const std::vector<std::string> arguments = commandArguments(commandLine);
    return !arguments.empty() && arguments.front() == marker;
}

std::optional<ConsoleRequest> consoleRequest(const std::string& commandLine)
{
    const std::vector<std::string> arguments = commandArguments(commandLine);
    if (arguments.size() != 5 || arguments[0] != marker) return std::nullopt;
    const auto receiver = fromHexadecimal(arguments[1]);
    if (!receiver) return std::nullopt;
    if (arguments[2].empty() || arguments[3].empty()) return std::nullopt;
    return ConsoleRequest{*receiver, arguments[2], arguments[3], arguments[4]};
}
