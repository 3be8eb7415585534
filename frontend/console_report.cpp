#include "console_report.h"

namespace {

// The fields in this order, each four bytes, least significant first; then the secret and the text.
constexpr std::size_t fieldCount = 6;
constexpr std::size_t headerSize = fieldCount * 4 + std::tuple_size_v<ConsoleSecret>;

constexpr std::uint32_t endedFlag = 1;
constexpr std::uint32_t inFrontFlag = 2;
constexpr std::uint32_t scrolledOutFlag = 4;
constexpr std::uint32_t closingFlag = 8;
constexpr std::uint32_t knownFlags = endedFlag | inFrontFlag | scrolledOutFlag | closingFlag;

void putNumber(std::string& bytes, std::uint32_t number)
{
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((number >> shift) & 0xFF);
}

std::uint32_t takeNumber(std::string_view& bytes)
{
    std::uint32_t number = 0;
    for (int i = 0; i < 4; ++i) number |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    bytes.remove_prefix(4);
    return number;
}

void putSecret(std::string& bytes, const ConsoleSecret& secret)
{
    for (std::uint8_t byte : secret) bytes += static_cast<char>(byte);
}

ConsoleSecret takeSecret(std::string_view& bytes)
{
    ConsoleSecret secret{};
    for (std::size_t i = 0; i < secret.size(); ++i) secret[i] = static_cast<std::uint8_t>(bytes[i]);
    bytes.remove_prefix(secret.size());
    return secret;
}

std::uint32_t flagsOf(const ConsoleReport& report)
{
    return (report.ended ? endedFlag : 0) | (report.consoleInFront ? inFrontFlag : 0) |
           (report.startScrolledOut ? scrolledOutFlag : 0) | (report.consoleClosing ? closingFlag : 0);
}

}  // namespace

// The secret, the port, the speed, the clock's six numbers and the caption's size, then the caption
// and line 2, which takes the rest.
std::string encodeConsoleStart(const ConsoleStart& start)
{
    std::string bytes;
    putSecret(bytes, start.secret);
    const ClockTime& at = start.startedAt;
    for (long number : {static_cast<long>(start.transfer.port), start.transfer.speed, static_cast<long>(at.year),
                        static_cast<long>(at.month), static_cast<long>(at.day), static_cast<long>(at.hour),
                        static_cast<long>(at.minute), static_cast<long>(at.second)})
        putNumber(bytes, static_cast<std::uint32_t>(number));
    putNumber(bytes, static_cast<std::uint32_t>(start.transfer.operation.size()));
    bytes += start.transfer.operation;
    bytes += start.transfer.commandLine;
    return bytes;
}

std::optional<ConsoleStart> decodeConsoleStart(std::string_view bytes)
{
    ConsoleStart start;
    if (bytes.size() < start.secret.size() + 9 * 4 || bytes.size() > consoleStartLimit) return std::nullopt;
    start.secret = takeSecret(bytes);
    start.transfer.port = static_cast<int>(takeNumber(bytes));
    start.transfer.speed = static_cast<long>(takeNumber(bytes));
    for (int* number : {&start.startedAt.year, &start.startedAt.month, &start.startedAt.day, &start.startedAt.hour,
                        &start.startedAt.minute, &start.startedAt.second})
        *number = static_cast<int>(takeNumber(bytes));
    const std::uint32_t operationSize = takeNumber(bytes);
    if (operationSize > longestOperation || operationSize > bytes.size()) return std::nullopt;
    start.transfer.operation = bytes.substr(0, operationSize);
    start.transfer.commandLine = bytes.substr(operationSize);
    return start;
}

std::string encodeConsoleReport(const ConsoleReport& report)
{
    std::string bytes;
    bytes.reserve(headerSize + report.text.size());
    putNumber(bytes, report.host);
    putNumber(bytes, flagsOf(report));
    putNumber(bytes, report.status);
    putNumber(bytes, static_cast<std::uint32_t>(report.interrupt));
    putNumber(bytes, report.console);
    putNumber(bytes, static_cast<std::uint32_t>(report.text.size()));
    putSecret(bytes, report.secret);
    bytes += report.text;
    return bytes;
}

std::optional<ConsoleReport> decodeConsoleReport(std::string_view bytes)
{
    if (bytes.size() < headerSize || bytes.size() - headerSize > reportTextLimit) return std::nullopt;
    ConsoleReport report;
    report.host = takeNumber(bytes);
    const std::uint32_t flags = takeNumber(bytes);
    report.status = takeNumber(bytes);
    const std::uint32_t interrupt = takeNumber(bytes);
    report.console = takeNumber(bytes);
    const std::uint32_t textSize = takeNumber(bytes);
    report.secret = takeSecret(bytes);
    if ((flags & ~knownFlags) != 0 || interrupt > static_cast<std::uint32_t>(ConsoleInterrupt::CtrlBreak) ||
        textSize != bytes.size())
        return std::nullopt;
    report.ended = (flags & endedFlag) != 0;
    report.consoleInFront = (flags & inFrontFlag) != 0;
    report.startScrolledOut = (flags & scrolledOutFlag) != 0;
    report.consoleClosing = (flags & closingFlag) != 0;
    report.interrupt = static_cast<ConsoleInterrupt>(interrupt);
    report.text = bytes;
    return report;
}

bool sameSecret(const ConsoleSecret& a, const ConsoleSecret& b)
{
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= a[i] ^ b[i];
    return difference == 0;
}

std::uint64_t transferDuration(const ConsoleReport* last, std::uint64_t startedAt, std::uint64_t interpreterEndedAt,
                               std::uint64_t now)
{
    return (last && last->ended ? interpreterEndedAt : now) - startedAt;
}

TransferEnding transferEnding(const ConsoleReport* last, bool consoleEndedFirst)
{
    if (!last || !last->ended)
        return consoleEndedFirst || (last && last->consoleClosing) ? TransferEnding::ConsoleClosed
                                                                   : TransferEnding::OwnerEnded;
    switch (last->interrupt) {
    case ConsoleInterrupt::CtrlC: return TransferEnding::StoppedWithCtrlC;
    case ConsoleInterrupt::CtrlBreak: return TransferEnding::StoppedWithCtrlBreak;
    case ConsoleInterrupt::None: break;
    }
    return TransferEnding::Exited;
}
