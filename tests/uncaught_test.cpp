// Uncaught failures: whatever escapes a command handler is shown once and goes no further.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "failure.h"
#include "form_rig.h"
#include "transfers.h"
#include "uncaught.h"

namespace {

using Messages = std::vector<std::string>;

// One way for a handler to fail: raise throws it, what names the case when a check fails, and
// message is the whole text the box must show.
struct Escaping {
    const char* what;
    std::function<void()> raise;
    std::string message;
};

class RunHandlerReports : public testing::TestWithParam<Escaping> {};

// The handler has changed a field before it fails: the window keeps that value and every other.
TEST_P(RunHandlerReports, OneMessageAndTheFieldsStayAsTheHandlerLeftThem)
{
    const auto& c = GetParam();
    FormRig rig;
    rig.fields.setText(TextField::FNAME, "list.txt");
    rig.fields.setState(CheckBox::ROM, 1);
    // runHandler has to catch the exception itself. One that got out would leave the test body,
    // and none of the checks below would run.
    runHandler(rig.msgBox, [&] {
        rig.fields.setText(TextField::BDIR, "C:\\backup");
        c.raise();
    });
    EXPECT_EQ(rig.msgBox.shown, Messages{c.message}) << c.what;
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\backup") << c.what;
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "list.txt") << c.what;
    EXPECT_EQ(rig.fields.state(CheckBox::ROM), 1) << c.what;
}

// A Failure keeps its own number, printed signed, and its own text. bad_alloc is itself a
// std::exception, so it has to be told apart before the general case to become Error 7. What else
// escapes, even a thrown int, becomes Error 51, and a text such as "vector::at" is not shown.
INSTANTIATE_TEST_SUITE_P(Escapes, RunHandlerReports, testing::Values(
    Escaping{"a platform failure", [] { throw Failure(5, "Access is denied."); }, "Error 5: Access is denied."},
    Escaping{"a failure with a negative number", [] { throw Failure(-2147024891L, "Access is denied."); },
             "Error -2147024891: Access is denied."},
    Escaping{"memory running out", [] { throw std::bad_alloc(); }, "Error 7: Out of memory"},
    Escaping{"a runtime error of the library", [] { throw std::out_of_range("vector::at"); },
             "Error 51: Internal error"},
    Escaping{"a plain std::exception", [] { throw std::exception(); }, "Error 51: Internal error"},
    Escaping{"no exception of the library's", [] { throw 42; }, "Error 51: Internal error"}));

// Every crash message opens with this line. Its carriage return ends it, so the error's own text
// starts on the next.
constexpr const char* crashed = "Dovra has met an error it cannot recover from and must close.\r";

struct CrashCase {
    std::uint32_t code;
    std::string message;
};

class SystemException : public testing::TestWithParam<CrashCase> {};

TEST_P(SystemException, IsToldByItsCodeAndItsNameWhenKnown)
{
    EXPECT_EQ(crashMessage(GetParam().code), crashed + GetParam().message);
}

// The code is padded to eight hex digits: 0xA reads 0x0000000A. A code without a known name ends
// there, with no colon after it.
INSTANTIATE_TEST_SUITE_P(Crashes, SystemException, testing::Values(
    CrashCase{0xC0000005, "Exception 0xC0000005: access violation"},
    CrashCase{0xC00000FD, "Exception 0xC00000FD: stack overflow"},
    CrashCase{0xC0000094, "Exception 0xC0000094: integer divide by zero"},
    CrashCase{0xC0000409, "Exception 0xC0000409: stack buffer overrun"},
    CrashCase{0xE06D7363, "Exception 0xE06D7363"},
    CrashCase{0x0000000A, "Exception 0x0000000A"}));

// Turns a throw into a value to hand to crashMessage. The exception_ptr keeps the exception alive
// after the catch block ends; a raise that returns gives null.
std::exception_ptr raised(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(UncaughtException, IsToldAsACommandsFailureIs)
{
    // crashed is a plain char pointer, so the right side must be a std::string for + to join them.
    EXPECT_EQ(crashMessage(raised([] { throw Failure(5, "Access is denied."); })), crashed + std::string("Error 5: Access is denied."));
    EXPECT_EQ(crashMessage(raised([] { throw std::bad_alloc(); })), crashed + std::string("Error 7: Out of memory"));
    EXPECT_EQ(crashMessage(raised([] { throw 42; })), crashed + std::string("Error 51: Internal error"));
    // A null pointer holds nothing to rethrow, so it needs an answer of its own.
    EXPECT_EQ(crashMessage(std::exception_ptr()), crashed + std::string("No failure was raised."));
}

// The command file cannot be created, say in a read-only current directory: the transfer ends there
// and the window goes on.
TEST(RunHandler, ATransferWhoseCommandFileCannotBeWrittenIsReportedOnce)
{
    FormRig rig;
    rig.fields.setText(TextField::BDIR, "C:\\backup");
    rig.shell.fails(ShellEvent::Kind::Write, Failure(5, "Access is denied."));
    runHandler(rig.msgBox, [&] { Backup_Click(rig.form, 0); });
    EXPECT_EQ(rig.msgBox.shown, Messages{"Error 5: Access is denied."});
    // Asserted, as front() below needs an event. One event in all means nothing was started after
    // the failed write.
    ASSERT_EQ(rig.shell.events.size(), 1u);
    EXPECT_EQ(rig.shell.events.front().kind, ShellEvent::Kind::Write);
}

TEST(RunHandler, AHandlerThatSucceedsShowsNothing)
{
    RecordingMsgBox msgBox;
    int runs = 0;
    runHandler(msgBox, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(msgBox.shown.empty());
}

}  // namespace
