// Fuzzes the console owner's bytes: any message through the report's and the start's decoders, whose
// every report and start must encode back to the very bytes, and any cells through the lines a
// console's rows become.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console_lines.h"
#include "console_report.h"
#include "fuzz_support.h"

namespace {

void checkReport(std::string_view bytes)
{
    const auto report = decodeConsoleReport(bytes);
    if (!report) return;
    if (report->text.size() > reportTextLimit) fuzzFault("a text past the limit was taken");
    if (encodeConsoleReport(*report) != bytes) fuzzFault("a report that is not its own bytes was taken");
}

// U+061C, U+200E, U+200F, U+202A to U+202E or U+2066 to U+2069 in UTF-8 at the start of `text`.
bool isBidiControl(std::string_view text)
{
    const auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
    if (byte(0) == 0xD8) return byte(1) == 0x9C;
    if (byte(0) != 0xE2) return false;
    if (byte(1) == 0x80) return byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE);
    return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
}

void checkStart(std::string_view bytes)
{
    const auto start = decodeConsoleStart(bytes);
    if (!start) return;
    if (start->transfer.operation.size() > longestOperation) fuzzFault("a caption past its longest was taken");
    if (encodeConsoleStart(*start) != bytes) fuzzFault("a start that is not its own bytes was taken");
}

// The first byte is the width, line 2 runs to the first LF, the cells are the rest.
void checkLines(std::string_view bytes)
{
    if (bytes.empty()) return;
    const std::size_t width = static_cast<unsigned char>(bytes.front()) % 40 + 1;
    bytes.remove_prefix(1);
    const std::size_t lf = bytes.find('\n');
    const std::string_view commandLine = bytes.substr(0, lf);
    const std::string_view cells = lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < cells.size(); at += width) rows.emplace_back(cells.substr(at, width));
    const std::size_t limit = cells.size() / 2;
    const ConsoleLines lines = consoleLines(rows, commandLine, limit);
    if (lines.text.size() > limit) fuzzFault("lines past the limit");
    if (!lines.text.empty() && lines.text.back() == '\n') fuzzFault("an empty line at the end");
    for (std::size_t at = 0; at < lines.text.size(); ++at) {
        const auto c = static_cast<unsigned char>(lines.text[at]);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) fuzzFault("a control character kept");
        if (isBidiControl(std::string_view(lines.text).substr(at))) fuzzFault("a bidirectional control kept");
        const bool lineEnd = at + 1 == lines.text.size() || lines.text[at + 1] == '\n';
        if (lineEnd && c == ' ') fuzzFault("a blank at a line's end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkReport(bytes);
    checkStart(bytes);
    checkLines(bytes);
    return 0;
}
