// The command line Dovra is started with: how it splits, and what each form of it asks for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

using Kind = StartRequest::Kind;

// One command line and the StartRequest it must become. The line is given whole, program name
// first, and the label only shows up when a case is printed.
struct StartCase {
    const char* what;
    std::string commandLine;
    StartRequest expected;
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failed case. The
// brackets make blanks at the end of a line visible, as in the second case.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what << ": [" << c.commandLine << "]"; }

class Start : public testing::TestWithParam<StartCase> {};

// Kind and profile are compared one by one, so a failure tells which differs. Every case that
// opens no profile also expects an empty one.
TEST_P(Start, AsksForWhatTheArgumentsSay)
{
    const auto& c = GetParam();
    const StartRequest got = startRequest(c.commandLine);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.profile, c.expected.profile);
}

// An empty argument still counts: a.pxf followed by "" is two arguments and shows the usage, and
// "" alone is not taken for a start without arguments.
INSTANTIATE_TEST_SUITE_P(CommandLines, Start, testing::Values(
    StartCase{"none", "Dovra.exe", {Kind::EmptyWindow, ""}},
    StartCase{"none, quoted program with blanks", "\"C:\\Program Files\\Dovra\\Dovra.exe\"  ", {Kind::EmptyWindow, ""}},
    StartCase{"one plain", "Dovra.exe C:\\pilot\\my.pxf", {Kind::OpenProfile, "C:\\pilot\\my.pxf"}},
    StartCase{"one quoted with blanks", "\"C:\\Program Files\\Dovra\\Dovra.exe\" \"C:\\My Profiles\\my pilot.pxf\"",
              {Kind::OpenProfile, "C:\\My Profiles\\my pilot.pxf"}},
    StartCase{"program name quoted inside", "C:\\\"My Tools\"\\Dovra.exe home.pxf", {Kind::OpenProfile, "home.pxf"}},
    StartCase{"relative, kept as given", "Dovra.exe profiles\\..\\home.pxf", {Kind::OpenProfile, "profiles\\..\\home.pxf"}},
    StartCase{"non-ASCII", "Dovra.exe \"\xe3\x83\x90\xe3\x83\x83\xe3\x82\xaf.pxf\"",
              {Kind::OpenProfile, "\xe3\x83\x90\xe3\x83\x83\xe3\x82\xaf.pxf"}},
    StartCase{"two", "Dovra.exe a.pxf b.pxf", {Kind::ShowUsage, ""}},
    StartCase{"two, one of them empty", "Dovra.exe a.pxf \"\"", {Kind::ShowUsage, ""}},
    StartCase{"help switch", "Dovra.exe /?", {Kind::ShowUsage, ""}},
    StartCase{"option", "Dovra.exe -x", {Kind::ShowUsage, ""}},
    StartCase{"empty name", "Dovra.exe \"\"", {Kind::ShowUsage, ""}}));

struct SplitCase {
    std::string commandLine;
    std::vector<std::string> arguments;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << "[" << c.commandLine << "]"; }

class Split : public testing::TestWithParam<SplitCase> {};

// The program name is never among the arguments, so an empty line and a lone program both give an
// empty list.
TEST_P(Split, FollowsTheCRuntimesRules)
{
    EXPECT_EQ(commandArguments(GetParam().commandLine), GetParam().arguments);
}

// The program name ends at the first blank outside quotes, and a backslash there escapes nothing:
// C:\"My Tools\Dovra.exe home.pxf never closes its quote, so the name swallows the rest. In the
// arguments, a\"b gives a"b, two backslashes before a closing quote give one, and a doubled quote
// inside quotes gives one quote.
INSTANTIATE_TEST_SUITE_P(CommandLines, Split, testing::Values(
    SplitCase{"", {}},
    SplitCase{"\"C:\\a b\\Dovra.exe\"x y", {"y"}},
    SplitCase{"C:\\\"My Tools\"\\Dovra.exe home.pxf", {"home.pxf"}},
    SplitCase{"C:\\\"My Tools\\Dovra.exe home.pxf", {}},
    SplitCase{"a\\\"b c\"\\Dovra.exe \"x y\" z", {"x y", "z"}},
    SplitCase{"Dovra.exe \t a\tb ", {"a", "b"}},
    SplitCase{"Dovra.exe C:\\dir\\ \"C:\\dir\\\\\"", {"C:\\dir\\", "C:\\dir\\"}},
    SplitCase{"Dovra.exe a\\\"b \"c \\\" d\"", {"a\"b", "c \" d"}},
    SplitCase{"Dovra.exe \"a \"\" b\" x\"y z\"", {"a \" b", "xy z"}},
    SplitCase{"Dovra.exe \"open", {"open"}},
    SplitCase{"Dovra.exe tail\\\\", {"tail\\\\"}}));

}  // namespace
