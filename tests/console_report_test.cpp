// The console owner's start and reports as bytes: what goes in comes out, every malformed size and
// field is refused, the secret compared, and the end the last report adds up to.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console_report.h"

namespace {

// Sixteen different bytes, so one that is moved or swapped on the way is noticed.
constexpr ConsoleSecret secret{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The header's fields before the secret: host, flags, status, key, console, text size.
constexpr std::size_t flagsAt = 4;
constexpr std::size_t keyAt = 12;
constexpr std::size_t textSizeAt = 20;
// Six numbers of four bytes make 24, the secret adds 16, and the text starts at byte 40.
constexpr std::size_t headerSize = 24 + 16;

// A report with its fields filled in, used for the round trip and as the valid start of most
// malformed cases.
ConsoleReport sample()
{
    ConsoleReport report;
    report.secret = secret;
    report.host = 0x12345678;
    report.ended = true;
    report.status = 3;
    report.interrupt = ConsoleInterrupt::CtrlBreak;
    report.consoleInFront = true;
    report.console = 0xABCDEF01;
    report.startScrolledOut = true;
    report.consoleClosing = true;
    // The length is given because the text holds a NUL, at which a plain C string would end after
    // 15 of the 19 bytes. The literal is split before "e" since that letter would otherwise be
    // read as another hex digit of \x9F.
    report.text = std::string("line 1\nGr\xC3\xBC\xC3\x9F" "e\n\0end", 19);
    return report;
}

// Compares field by field without stopping, so one run shows every difference. A field added to
// the report must be added here and in sample(), or its loss in the bytes goes unnoticed.
void expectSame(const ConsoleReport& a, const ConsoleReport& b)
{
    EXPECT_TRUE(sameSecret(a.secret, b.secret));
    EXPECT_EQ(a.host, b.host);
    EXPECT_EQ(a.ended, b.ended);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.interrupt, b.interrupt);
    EXPECT_EQ(a.consoleInFront, b.consoleInFront);
    EXPECT_EQ(a.console, b.console);
    EXPECT_EQ(a.startScrolledOut, b.startScrolledOut);
    EXPECT_EQ(a.consoleClosing, b.consoleClosing);
    EXPECT_EQ(a.text, b.text);
}

TEST(ConsoleReportBytes, GiveBackEveryFieldOfTheReport)
{
    for (ConsoleReport report : {sample(), ConsoleReport{}}) {
        const auto decoded = decodeConsoleReport(encodeConsoleReport(report));
        // Stops the test here when decoding fails, as the next line dereferences the result.
        ASSERT_TRUE(decoded);
        expectSame(*decoded, report);
    }
}

// The limit is inclusive: a text of exactly reportTextLimit bytes is decoded, one more byte is
// refused.
TEST(ConsoleReportBytes, HoldATextOfTheLimitAndNoMore)
{
    ConsoleReport report = sample();
    report.text.assign(reportTextLimit, 'a');
    EXPECT_TRUE(decodeConsoleReport(encodeConsoleReport(report)));
    report.text += 'a';
    EXPECT_FALSE(decodeConsoleReport(encodeConsoleReport(report)));
}

// Overwrites four bytes in place, lowest byte first: 0x12345678 becomes 78 56 34 12. The caller
// must see to it that at + 3 lies within the bytes, as nothing is checked here.
void setNumber(std::string& bytes, std::size_t at, std::uint32_t number)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(number >> (8 * i));
}

// A case holds a function, not the bytes themselves, so they are built only when its test runs.
// Reports and starts share this type.
struct Malformed {
    const char* what;
    std::string (*bytes)();
};

void PrintTo(const Malformed& c, std::ostream* out) { *out << c.what; }

class MalformedReport : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedReport, IsRefused)
{
    EXPECT_FALSE(decodeConsoleReport(GetParam().bytes()));
}

// Changes a single number of a valid report, so that number alone can be the reason for a refusal.
std::string withNumber(std::size_t at, std::uint32_t number)
{
    std::string bytes = encodeConsoleReport(sample());
    setNumber(bytes, at, number);
    return bytes;
}

// For the size that wraps, 0xFFFFFFFF - 40 + 20 plus the header's 40 comes to 19 in 32 bits. That
// is less than the 59 bytes present, so a check of such a sum for enough bytes would let it pass.
// The flag 16 is the fifth bit, one past a bit for each of the four bools sample() sets. Test
// names may hold no blanks, hence the index instead of the label.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedReport,
    testing::Values(
        Malformed{"nothing", [] { return std::string(); }},
        Malformed{"a header short by one", [] { return encodeConsoleReport(ConsoleReport{}).substr(0, headerSize - 1); }},
        Malformed{"a byte short of its text", [] {
                      // The size field still says 19 while only 18 bytes of text follow.
                      const std::string bytes = encodeConsoleReport(sample());
                      return bytes.substr(0, bytes.size() - 1);
                  }},
        Malformed{"a byte past its text", [] { return encodeConsoleReport(sample()) + "x"; }},
        Malformed{"a text size of zero before a text", [] { return withNumber(textSizeAt, 0); }},
        Malformed{"a text size past the limit", [] { return withNumber(textSizeAt, 0xFFFFFFFF); }},
        Malformed{"a text size that wraps the sum", [] { return withNumber(textSizeAt, 0xFFFFFFFF - headerSize + 20); }},
        Malformed{"an unknown flag", [] { return withNumber(flagsAt, 16); }},
        Malformed{"an unknown key", [] { return withNumber(keyAt, 3); }},
        Malformed{"more bytes than the limit allows", [] {
                      // The size field and the text agree here, both one past the limit, so only
                      // the limit itself can refuse these bytes.
                      std::string bytes = encodeConsoleReport(ConsoleReport{});
                      setNumber(bytes, textSizeAt, static_cast<std::uint32_t>(reportTextLimit + 1));
                      return bytes + std::string(reportTextLimit + 1, 'a');
                  }}),
    [](const testing::TestParamInfo<Malformed>& info) { return "case" + std::to_string(info.index); });

TEST(ConsoleSecrets, AreTheSameOnlyWhenEveryByteIs)
{
    EXPECT_TRUE(sameSecret(secret, secret));
    for (std::size_t i = 0; i < secret.size(); ++i) {
        ConsoleSecret other = secret;
        // Flips the top bit of one byte at a time, so a comparison that skips a byte, the last one
        // included, or ignores that bit fails.
        other[i] ^= 0x80;
        EXPECT_FALSE(sameSecret(secret, other)) << "byte " << i;
    }
}

ConsoleStart someStart(std::string operation, std::string commandLine)
{
    ConsoleStart start;
    start.secret = secret;
    start.transfer.operation = std::move(operation);
    // 256 does not fit in one byte, nor the speed below in two: cut short they would come back as
    // 0 and 49664.
    start.transfer.port = 256;
    start.transfer.speed = 115200;
    start.transfer.commandLine = std::move(commandLine);
    start.startedAt = {2027, 1, 5, 23, 59, 58};
    return start;
}

TEST(ConsoleStartBytes, GiveBackTheSecretTheTransferAndItsStart)
{
    const ConsoleStart start = someStart("Install", "pilot-xfer -p COM1 -i \"C:\\a b.prc\"");
    const auto decoded = decodeConsoleStart(encodeConsoleStart(start));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(sameSecret(decoded->secret, secret));
    EXPECT_EQ(decoded->transfer.operation, "Install");
    EXPECT_EQ(decoded->transfer.port, 256);
    EXPECT_EQ(decoded->transfer.speed, 115200);
    EXPECT_EQ(decoded->transfer.commandLine, start.transfer.commandLine);
    EXPECT_EQ(decoded->startedAt, start.startedAt);
    // Caption and command line both at their longest must fill consoleStartLimit exactly. If the
    // layout grows and the limit does not, the size check below fails before the decoding is
    // tried.
    const ConsoleStart longest = someStart(std::string(longestOperation, 'o'), std::string(4 * longestCommandLine, 'a'));
    ASSERT_EQ(encodeConsoleStart(longest).size(), consoleStartLimit);
    EXPECT_TRUE(decodeConsoleStart(encodeConsoleStart(longest)));
}

class MalformedStart : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedStart, IsRefused)
{
    EXPECT_FALSE(decodeConsoleStart(GetParam().bytes()));
}

// Where the caption's size is: after the secret and eight numbers.
constexpr std::size_t operationSizeAt = std::tuple_size_v<ConsoleSecret> + 8 * 4;

// Only the claimed size changes; the caption "List" stays in the bytes. The size lies at byte 48,
// after 16 bytes of secret and 32 of numbers.
std::string startWithOperationSize(std::uint32_t size)
{
    std::string bytes = encodeConsoleStart(someStart("List", "pilot-xfer -p COM1 -l"));
    setNumber(bytes, operationSizeAt, size);
    return bytes;
}

// After the caption's size come 25 bytes, 4 of "List" and 21 of the command line, so a claim of 26
// reaches one past the end. The start cut at operationSizeAt + 3 holds three of that size's four
// bytes. The overlong caption comes with an empty command line, which keeps the whole within
// consoleStartLimit, so the caption's own limit has to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Starts, MalformedStart,
    testing::Values(Malformed{"part of a secret", [] { return std::string(secret.size() - 1, 'a'); }},
                    Malformed{"a secret without its numbers",
                             [] { return encodeConsoleStart(someStart("", "")).substr(0, operationSizeAt + 3); }},
                    Malformed{"a caption past the bytes", [] { return startWithOperationSize(4 + 21 + 1); }},
                    Malformed{"a caption past its longest", [] { return encodeConsoleStart(someStart(std::string(longestOperation + 1, 'o'), "")); }},
                    Malformed{"more bytes than the limit", [] {
                                 return encodeConsoleStart(someStart(std::string(longestOperation, 'o'),
                                                                     std::string(4 * longestCommandLine + 1, 'a')));
                             }}),
    [](const testing::TestParamInfo<Malformed>& info) { return "case" + std::to_string(info.index); });

struct EndCase {
    const char* what;
    // When false, transferEnding gets a null pointer and the ended, interrupt and closing values
    // of the case play no part.
    bool reported;
    bool ended;
    ConsoleInterrupt interrupt;
    bool closing;            // the report came from the close event's handler
    bool consoleEndedFirst;  // the console's window went no later than its owner
    TransferEnding ending;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class OwnersEnd : public testing::TestWithParam<EndCase> {};

TEST_P(OwnersEnd, IsTheTransfersEndByItsLastReport)
{
    ConsoleReport last;
    last.ended = GetParam().ended;
    last.interrupt = GetParam().interrupt;
    last.consoleClosing = GetParam().closing;
    EXPECT_EQ(transferEnding(GetParam().reported ? &last : nullptr, GetParam().consoleEndedFirst), GetParam().ending);
}

// A reported end decides first: the interrupt then tells Ctrl+C, Ctrl+Break or a plain exit, even
// if the console went first. Without one, an interrupt counts for nothing, and the transfer is
// ConsoleClosed if the report came from the close or the console went first, else OwnerEnded.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnersEnd,
    testing::Values(
        EndCase{"no report, its console gone first", false, false, ConsoleInterrupt::None, false, true,
                TransferEnding::ConsoleClosed},
        EndCase{"no report, its console still there", false, false, ConsoleInterrupt::None, false, false,
                TransferEnding::OwnerEnded},
        EndCase{"running, its console gone first", true, false, ConsoleInterrupt::None, false, true,
                TransferEnding::ConsoleClosed},
        EndCase{"running, its console still there", true, false, ConsoleInterrupt::None, false, false,
                TransferEnding::OwnerEnded},
        EndCase{"running, told of the close", true, false, ConsoleInterrupt::None, true, false,
                TransferEnding::ConsoleClosed},
        EndCase{"closed after Ctrl+C", true, false, ConsoleInterrupt::CtrlC, false, true, TransferEnding::ConsoleClosed},
        EndCase{"killed after Ctrl+C", true, false, ConsoleInterrupt::CtrlC, false, false, TransferEnding::OwnerEnded},
        EndCase{"ended", true, true, ConsoleInterrupt::None, false, false, TransferEnding::Exited},
        EndCase{"ended, its console gone first", true, true, ConsoleInterrupt::None, false, true, TransferEnding::Exited},
        EndCase{"ended after Ctrl+C", true, true, ConsoleInterrupt::CtrlC, false, false, TransferEnding::StoppedWithCtrlC},
        EndCase{"ended after Ctrl+Break", true, true, ConsoleInterrupt::CtrlBreak, false, false,
                TransferEnding::StoppedWithCtrlBreak}),
    [](const testing::TestParamInfo<EndCase>& info) { return "case" + std::to_string(info.index); });

// Shares its name with a type in the clock's tests; the unnamed namespaces keep the two apart.
struct DurationCase {
    const char* name;
    bool reported;
    bool ended;
    std::uint64_t duration;
};

class TransferDuration : public testing::TestWithParam<DurationCase> {};

// Started at 1000, the interpreter's end reported at 4000, the end handled at 9000.
TEST_P(TransferDuration, RunsToTheInterpretersEndWhenOneWasReportedElseToNow)
{
    ConsoleReport last;
    last.ended = GetParam().ended;
    EXPECT_EQ(transferDuration(GetParam().reported ? &last : nullptr, 1000, 4000, 9000), GetParam().duration);
}

// With an end reported the duration is 4000 - 1000 = 3000. With no report, or one that still says
// running, the 4000 is ignored and it is 9000 - 1000 = 8000.
INSTANTIATE_TEST_SUITE_P(Cases, TransferDuration,
                         testing::Values(DurationCase{"no report", false, false, 8000},
                                         DurationCase{"reported running", true, false, 8000},
                                         DurationCase{"reported ended", true, true, 3000}),
                         [](const testing::TestParamInfo<DurationCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
