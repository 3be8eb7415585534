// The console owner's command line: what the window writes is what the owner reads, and nothing
// else starts the mode.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console_request.h"

namespace {

// Round-trips requests through consoleRequestArguments and consoleRequest, then feeds
// consoleRequest lines that must give nullopt. Both tests put this program path in front, quoted
// because it holds a blank, so the parser must skip a quoted first argument before it looks for
// the switch. asksForConsole asks less than consoleRequest: it looks for the switch and does not
// need a complete request behind it.
const std::string program = "\"C:\\Program Files\\Dovra\\Dovra.exe\" ";

TEST(ConsoleRequest, ReadsBackWhatTheWindowWrote)
{
    const ConsoleRequest requests[] = {
        {0x1a2b3c, "C:\\windows\\system32\\cmd.exe", "p$xfer~.bat", "Dovra: Backup on COM1"},
        {0xffffffffull, "C:\\My Tools\\cmd.exe", "p$xfer~.12.bat", "Dovra: List on COM256"},
        // Backslashes before a closing quote, and a tab, stay what they were.
        {1, "C:\\odd folder\\\\", "a\tb.bat", "Dovra: Purge on COM3"},
        {0, "\xe3\x83\x84\\cmd.exe", "p$xfer~.bat", "Dovra: Install on COM12"},
        {2, "cmd.exe", "p$xfer~.bat", ""},
    };
    for (const ConsoleRequest& request : requests) {
        const std::string line = program + consoleRequestArguments(request);
        EXPECT_TRUE(asksForConsole(line)) << line;
        EXPECT_EQ(consoleRequest(line), request) << line;
    }
}

TEST(ConsoleRequest, RefusesEveryOtherCommandLine)
{
    // Most lines miss a valid request by one detail: 1a2x ends in no hexadecimal digit, and 17
    // digits are one more than 64 bits can hold. Number, path and name may not be empty, while the
    // round trip above accepts an empty title.
    const char* lines[] = {
        "",
        "home.pxf",
        "--transfer-console",
        "--transfer-console 1a2b \"C:\\cmd.exe\" p$xfer~.bat",
        "--transfer-console 1a2b \"C:\\cmd.exe\" p$xfer~.bat \"Dovra: List on COM1\" more",
        "--transfer-console 1a2x \"C:\\cmd.exe\" p$xfer~.bat \"Dovra: List on COM1\"",
        "--transfer-console \"\" \"C:\\cmd.exe\" p$xfer~.bat \"Dovra: List on COM1\"",
        "--transfer-console 11112222333344445 \"C:\\cmd.exe\" p$xfer~.bat \"Dovra: List on COM1\"",
        "--transfer-console 1a2b \"\" p$xfer~.bat \"Dovra: List on COM1\"",
        "--transfer-console 1a2b \"C:\\cmd.exe\" \"\" \"Dovra: List on COM1\"",
        "--Transfer-Console 1a2b \"C:\\cmd.exe\" p$xfer~.bat \"Dovra: List on COM1\"",
    };
    for (const char* arguments : lines) EXPECT_EQ(consoleRequest(program + arguments), std::nullopt) << arguments;
    EXPECT_FALSE(asksForConsole(program + "home.pxf"));
    EXPECT_FALSE(asksForConsole(program));
    // True here, with nullopt for the same switch above, tells a broken request from an ordinary
    // start.
    EXPECT_TRUE(asksForConsole(program + "--transfer-console"));
}

}  // namespace
