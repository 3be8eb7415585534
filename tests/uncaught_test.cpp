// Uncaught failures: whatever escapes a command handler is shown once and goes no further.
#include <gtest/gtest.h>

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
    runHandler(rig.msgBox, [&] {
        rig.fields.setText(TextField::BDIR, "C:\\backup");
        c.raise();
    });
    EXPECT_EQ(rig.msgBox.shown, Messages{c.message}) << c.what;
    EXPECT_EQ(rig.fields.text(TextField::BDIR), "C:\\backup") << c.what;
    EXPECT_EQ(rig.fields.text(TextField::FNAME), "list.txt") << c.what;
    EXPECT_EQ(rig.fields.state(CheckBox::ROM), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Escapes, RunHandlerReports, testing::Values(
    Escaping{"a platform failure", [] { throw Failure(5, "Access is denied."); }, "Error 5: Access is denied."},
    Escaping{"a failure with a negative number", [] { throw Failure(-2147024891L, "Access is denied."); },
             "Error -2147024891: Access is denied."},
    Escaping{"memory running out", [] { throw std::bad_alloc(); }, "Error 7: Out of memory"},
    Escaping{"a runtime error of the library", [] { throw std::out_of_range("vector::at"); },
             "Error 51: Internal error"},
    Escaping{"a plain std::exception", [] { throw std::exception(); }, "Error 51: Internal error"}));

// The command file cannot be created, say in a read-only current directory: the transfer ends there
// and the window goes on.
TEST(RunHandler, ATransferWhoseCommandFileCannotBeWrittenIsReportedOnce)
{
    FormRig rig;
    rig.fields.setText(TextField::BDIR, "C:\\backup");
    rig.shell.fails(ShellEvent::Kind::Write, Failure(5, "Access is denied."));
    runHandler(rig.msgBox, [&] { Backup_Click(rig.form, 0); });
    EXPECT_EQ(rig.msgBox.shown, Messages{"Error 5: Access is denied."});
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
