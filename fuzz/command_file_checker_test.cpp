// The command-file checker itself must be right before the fuzzer's silence means anything.
#include <gtest/gtest.h>

#include <string>

#include "command_file_checker.h"
#include "runtime_split_cases.h"

namespace {

// line2 goes without its CR LF; sound says whether commandFileFault must return an empty string.
struct Case {
    const char* line2;
    bool sound;
};

std::string file(const std::string& line2)
{
    return "set PILOTRATE=9600\r\n" + line2 + "\r\n";
}

TEST(CommandFileChecker, ReadsLineTwoByCmdsRules)
{
    // Accepted and refused lines stand on both sides of a limit: COM256 and COM257, or one to
    // three carets before an &, where only an odd number escapes it.
    const Case cases[] = {
        {"pilot-xfer -p COM1 -b C:\\backup", true},
        {"pilot-xfer -p COM4 -P ", true},
        {"pilot-xfer -p COM1 -b a&b", false},
        {"pilot-xfer -p COM1 -b a|b", false},
        {"pilot-xfer -p COM1 -b a<b", false},
        {"pilot-xfer -p COM1 -b a>b", false},
        {"pilot-xfer -p COM1 -b \"a&b|c<d>e\"", true},
        {"pilot-xfer -p COM1 -b a^&b^|c^<d^>e", true},
        {"pilot-xfer -p COM1 -b \"a\"&b", false},
        // An escaped quote opens nothing, so what follows it is still outside quotes.
        {"pilot-xfer -p COM1 -b ^\"a&b", false},
        {"pilot-xfer -p COM1 -b a^^&b", false},
        {"pilot-xfer -p COM1 -b a^^^&b", true},
        {"pilot-xfer -p COM1 -b a^", false},
        {"pilot-xfer -p COM1 -b \"a^\"", true},
        {"pilot-xfer -p COM1 -b \"a&", true},
        {"pilot-xfer -p COM1 -b a\"&\"b&", false},
        {"pilot-xfer -p COM5 -b a", true},
        {"pilot-xfer -p COM9 -b a", true},
        {"pilot-xfer -p \\\\.\\COM10 -b a", true},
        {"pilot-xfer -p \\\\.\\COM256 -P ", true},
        {"pilot-xfer -p COM0 -b a", false},
        {"pilot-xfer -p COM10 -b a", false},
        {"pilot-xfer -p \\\\.\\COM9 -b a", false},
        {"pilot-xfer -p \\\\.\\COM257 -b a", false},
        {"pilot-xfer -p COM05 -b a", false},
        {"pilot-xfer -p COMX -b a", false},
        {"pilot-xfer -p COM1-b a", false},
        {"calc -p COM1 -b a", false},
        // Percent signs only in pairs, quoted or not.
        {"pilot-xfer -p COM1 -b 100%% %%PATH%%", true},
        {"pilot-xfer -p COM1 -b %PATH%", false},
        {"pilot-xfer -p COM1 -b \"%PATH%\"", false},
        {"pilot-xfer -p COM1 -b 50%", false},
        {"pilot-xfer -p COM1 -b %%%", false},
        {"pilot-xfer -p COM1 -b ^%PATH^%", false},
    };
    // Just the verdict is compared; the fault's wording is printed when a case fails.
    for (const auto& c : cases)
        EXPECT_EQ(commandFileFault(file(c.line2)).empty(), c.sound)
            << c.line2 << " -> " << commandFileFault(file(c.line2));
}

TEST(CommandFileChecker, WantsLineTwoNoLongerThanCmdReads)
{
    const std::string start = "pilot-xfer -p COM1 -i ";
    const struct {
        std::string line2;
        bool sound;
    } cases[] = {
        {start + std::string(8191 - start.size(), 'a'), true},
        {start + std::string(8192 - start.size(), 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandFileFault(file(c.line2)).empty(), c.sound) << c.line2.size() << " characters";
    // Each turn adds one character of two bytes, so the line ends at 8191 characters but 16360
    // bytes; a count of bytes would refuse it.
    std::string twoByte = start;
    for (std::size_t length = start.size(); length < 8191; ++length) twoByte += "\xC3\xA9";
    EXPECT_EQ(commandFileFault(file(twoByte)), "") << "characters, not bytes";
}

TEST(CommandFileChecker, WantsExactlyTwoCrLfLines)
{
    const std::string line2 = "pilot-xfer -p COM1 -b a";
    const struct {
        std::string content;
        bool sound;
    } cases[] = {
        {"set PILOTRATE=57600\r\n" + line2 + "\r\n", true},
        {"set PILOTRATE=9600\r\n" + line2, false},
        {"set PILOTRATE=9600\r\n" + line2 + "\r\n\r\n", false},
        {"set PILOTRATE=9600\r\n" + line2 + "\r\ncalc\r\n", false},
        {"set PILOTRATE=9600\n" + line2 + "\r\n", false},
        {"set PILOTRATE=9600\r\npilot-xfer -p COM1 -b a\nb\r\n", false},
        {"set PILOTRATE=9600\r\npilot-xfer -p COM1 -b a\rb\r\n", false},
        {"set PILOTRATE=9601\r\n" + line2 + "\r\n", false},
        {"set PILOTRATE= 9600\r\n" + line2 + "\r\n", false},
        {"", false},
    };
    // PrintToString shows CR and LF as escapes; printed raw they would break up the message.
    for (const auto& c : cases)
        EXPECT_EQ(commandFileFault(c.content).empty(), c.sound) << testing::PrintToString(c.content);
}

TEST(LineAsRead, TakesOffCmdsEscapesOnly)
{
    // The caret before & goes, but inside quotes it stays. In ^%% the caret protects nothing, so
    // it is kept and the pair still becomes one percent sign.
    const struct {
        std::string written;
        std::string read;
    } cases[] = {
        {"a ^& b ^^ c", "a & b ^ c"},
        {"100%% \"50%%\"", "100% \"50%\""},
        {"\"^&\" ^\"x\"", "\"^&\" \"x\""},
        {"^%%", "^%"},
    };
    for (const auto& c : cases) EXPECT_EQ(lineAsRead(c.written), c.read) << c.written;
}

TEST(RuntimeArguments, SplitAsTheCRuntimeDoes)
{
    // Whole vectors are compared, so a missing or extra argument fails as well as a wrong one.
    for (const auto& c : runtimeSplitCases()) EXPECT_EQ(runtimeArguments(c.line), c.arguments) << c.line;
}

}  // namespace
