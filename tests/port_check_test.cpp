// Port check: the probe of the selected port, the messages for its failures, and the port left closed.
#include <gtest/gtest.h>

#include "form_rig.h"
#include "port_check.h"

namespace {

using Calls = std::vector<std::string>;
using Messages = std::vector<std::string>;

// The whole call log of one check that succeeds, in order: for n = 3 it is "CommPort 3", "PortOpen
// true", "PortOpen false". Comparing entire logs also catches an extra or a misplaced call.
const Calls probeOfCom(int n)
{
    return {"CommPort " + std::to_string(n), "PortOpen true", "PortOpen false"};
}

TEST(Chkcom, OpensAndClosesTheSelectedPortOnly)
{
    // Button indexes count from 0 and port numbers from 1, so index 3 must probe COM4. A fresh rig
    // each round keeps one round's calls out of the next log.
    for (int index = 0; index < 4; ++index) {
        FormRig rig;
        rig.fields.setSelected(OptionGroup::COMR, index, true);
        EXPECT_TRUE(chkcom(rig.form));
        EXPECT_EQ(rig.port.calls, probeOfCom(index + 1));
        EXPECT_EQ(rig.port.CommPort(), index + 1);
        EXPECT_FALSE(rig.port.PortOpen());
        EXPECT_TRUE(rig.msgBox.shown.empty());
    }
}

struct OpenFailure {
    // Index of the button, one below the port number that the message shows.
    int portIndex;
    long number;
    std::string message;
};

class ChkcomOpenFailure : public testing::TestWithParam<OpenFailure> {};

TEST_P(ChkcomOpenFailure, ShowsOneMessageAndTriesNoOtherPort)
{
    const auto& c = GetParam();
    FormRig rig;
    rig.fields.setSelected(OptionGroup::COMR, c.portIndex, true);
    rig.port.failsToOpen(c.number);
    EXPECT_FALSE(chkcom(rig.form));
    EXPECT_EQ(rig.msgBox.shown, Messages{c.message});
    // The log ends at the failed open: no close follows it, and no second CommPort call moves on
    // to another port.
    EXPECT_EQ(rig.port.calls, (Calls{"CommPort " + std::to_string(c.portIndex + 1), "PortOpen true"}));
    EXPECT_FALSE(rig.port.PortOpen());
}

// Two numbers have a text of their own that names the port; the others share the "Unhandled error"
// text, where a negative number keeps its sign.
INSTANTIATE_TEST_SUITE_P(Numbers, ChkcomOpenFailure, testing::Values(
    OpenFailure{3, comPortDoesNotExist, "COM4: is an invalid port number (doesn't exist?).  Please try again."},
    OpenFailure{0, comPortInUse,
                "COM1: is currently in use.  Please check for apps. (Hotsync?) that are using that port and try again."},
    OpenFailure{1, 5, "Unhandled error #5"},
    OpenFailure{2, 8015, "Unhandled error #8015"},
    OpenFailure{1, -2147024891L, "Unhandled error #-2147024891"}));

TEST(Chkcom, OtherProbesThePortInItsBox)
{
    // Blanks around the text and lower case are accepted, the COM prefix is optional, and a low
    // number such as 2 may be typed here too.
    for (const auto& [typed, port] : {std::pair{"COM7", 7}, std::pair{" com256 ", 256}, std::pair{"2", 2}}) {
        FormRig rig;
        rig.fields.setOtherPort(typed);
        rig.fields.setSelected(OptionGroup::COMR, otherPortIndex, true);
        EXPECT_TRUE(chkcom(rig.form)) << typed;
        EXPECT_EQ(rig.port.calls, probeOfCom(port)) << typed;
        EXPECT_TRUE(rig.msgBox.shown.empty()) << typed;
    }
}

TEST(Chkcom, OtherWithNoPortInItsBoxIsRefusedBeforeAnyProbe)
{
    FormRig rig;
    rig.fields.setOtherPort("COM0");
    rig.fields.setSelected(OptionGroup::COMR, otherPortIndex, true);
    EXPECT_FALSE(chkcom(rig.form));
    EXPECT_EQ(rig.msgBox.shown, Messages{"Type the number of the port, 5 to 256, beside Other."});
    // Not even CommPort is set, so the box has to be read before the control is touched.
    EXPECT_TRUE(rig.port.calls.empty());
}

TEST(Chkcom, OtherPortInUseIsNamedInTheMessage)
{
    FormRig rig;
    rig.fields.setOtherPort("12");
    rig.fields.setSelected(OptionGroup::COMR, otherPortIndex, true);
    rig.port.failsToOpen(comPortInUse);
    EXPECT_FALSE(chkcom(rig.form));
    EXPECT_EQ(rig.msgBox.shown, Messages{"COM12: is currently in use.  Please check for apps. (Hotsync?) that are "
                                         "using that port and try again."});
}

TEST(Chkcom, NoPortSelectedIsFalseSilentlyAndLeavesTheControlAlone)
{
    FormRig rig;
    rig.fields.selectNone(OptionGroup::COMR);
    EXPECT_FALSE(chkcom(rig.form));
    EXPECT_TRUE(rig.port.calls.empty());
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

TEST(Chkcom, TwoChecksInARowBothSucceed)
{
    FormRig rig;
    rig.fields.setSelected(OptionGroup::COMR, 2, true);
    EXPECT_TRUE(chkcom(rig.form));
    EXPECT_TRUE(chkcom(rig.form));
    // The second check repeats all three calls, CommPort included, although the number has not
    // changed.
    Calls twice = probeOfCom(3);
    const Calls again = probeOfCom(3);
    twice.insert(twice.end(), again.begin(), again.end());
    EXPECT_EQ(rig.port.calls, twice);
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

// Were the port left open by a failed close, the next check would find it busy.
TEST(Chkcom, AFailedCloseStillLeavesThePortClosedForTheNextCheck)
{
    FormRig rig;
    rig.fields.setSelected(OptionGroup::COMR, 1, true);
    // The open succeeds and the first close raises error 1, which makes the check false; the port
    // must still end closed.
    rig.port.failsToCloseOnce(1);
    EXPECT_FALSE(chkcom(rig.form));
    EXPECT_EQ(rig.msgBox.shown, Messages{"Unhandled error #1"});
    EXPECT_FALSE(rig.port.PortOpen());

    // Messages pile up in the recorder, so the first check's text has to go before the second is
    // judged.
    rig.msgBox.shown.clear();
    EXPECT_TRUE(chkcom(rig.form));
    EXPECT_TRUE(rig.msgBox.shown.empty());
}

}  // namespace
