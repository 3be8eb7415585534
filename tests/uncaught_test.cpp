// Uncaught failures: a platform failure escaping a command handler is shown once and goes no further.
#include <gtest/gtest.h>

#include <new>

#include "failure.h"
#include "form_rig.h"
#include "transfers.h"
#include "uncaught.h"

namespace {

using Messages = std::vector<std::string>;

TEST(RunHandler, AFailureBecomesOneMessageWithNumberAndDescription)
{
    RecordingMsgBox msgBox;
    bool ranToFailure = false;
    runHandler(msgBox, [&] {
        ranToFailure = true;
        throw Failure(5, "Access is denied.");
    });
    EXPECT_TRUE(ranToFailure);
    EXPECT_EQ(msgBox.shown, Messages{"Error 5: Access is denied."});
}

TEST(RunHandler, ANegativeNumberKeepsItsSign)
{
    RecordingMsgBox msgBox;
    runHandler(msgBox, [] { throw Failure(-2147024891L, "Access is denied."); });
    EXPECT_EQ(msgBox.shown, Messages{"Error -2147024891: Access is denied."});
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

TEST(RunHandler, WhatIsNoPlatformFailureGoesOn)
{
    RecordingMsgBox msgBox;
    EXPECT_THROW(runHandler(msgBox, [] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_TRUE(msgBox.shown.empty());
}

}  // namespace
