// The Win32 serial-port control against Wine's ports: the test pty on COM3, a missing device on COM4,
// unmapped ports, and COM3 held exclusively by a Linux process.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "form_rig.h"
#include "host_path.h"
#include "port_check.h"
#include "serial_port_win32.h"
#include "wait.h"

namespace {

constexpr int16_t testPort = 3;

// Wine answers GetProcessHandleCount with 0. Windows and Wine both give a new handle a slot freed
// before (Windows the one freed last, Wine the lowest), so probe handles that come back with the
// values they had show that nothing has kept a handle since.
class HandleSlots {
public:
    HandleSlots() : slots_(take()) {}
    bool allFree() const { return take() == slots_; }

private:
    static std::pair<HANDLE, HANDLE> take()
    {
        HANDLE first = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        HANDLE second = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(second);
        CloseHandle(first);
        return {first, second};
    }

    std::pair<HANDLE, HANDLE> slots_;
};

// The C++ runtime keeps a handle from the first exception thrown in the process: that one is taken
// before any test looks at the slots.
class FirstExceptionThrown : public testing::Environment {
public:
    void SetUp() override
    {
        try {
            throw Failure(0, "first");
        } catch (const Failure&) {
        }
    }
};
testing::Environment* const firstExceptionThrown = testing::AddGlobalTestEnvironment(new FirstExceptionThrown);

// The failure number of opening the port, or 0 when it opened (it is closed again).
long openFailure(int16_t port)
{
    SerialPortWin32 serial;
    serial.CommPort(port);
    try {
        serial.PortOpen(true);
    } catch (const Failure& failure) {
        EXPECT_FALSE(serial.PortOpen());
        return failure.number();
    }
    EXPECT_TRUE(serial.PortOpen());
    serial.PortOpen(false);
    return 0;
}

TEST(SerialPortWin32, OpensAndClosesTheTestPortTwiceInARow)
{
    SerialPortWin32 serial;
    serial.CommPort(testPort);
    const HandleSlots slots;
    for (int round = 0; round < 2; ++round) {
        serial.PortOpen(true);
        EXPECT_TRUE(serial.PortOpen()) << "round " << round;
        EXPECT_FALSE(slots.allFree()) << "round " << round;
        serial.PortOpen(false);
        EXPECT_FALSE(serial.PortOpen()) << "round " << round;
        EXPECT_TRUE(slots.allFree()) << "round " << round;
    }
    EXPECT_EQ(serial.CommPort(), testPort);
}

TEST(SerialPortWin32, OpeningAnOpenPortKeepsTheOneHandle)
{
    SerialPortWin32 serial;
    serial.CommPort(testPort);
    const HandleSlots slots;
    serial.PortOpen(true);
    serial.PortOpen(true);
    EXPECT_TRUE(serial.PortOpen());
    serial.PortOpen(false);
    EXPECT_TRUE(slots.allFree());
}

TEST(SerialPortWin32, ClosesAPortLeftOpenWhenDestroyed)
{
    const HandleSlots slots;
    {
        SerialPortWin32 serial;
        serial.CommPort(testPort);
        serial.PortOpen(true);
        ASSERT_FALSE(slots.allFree());
    }
    EXPECT_TRUE(slots.allFree());
}

struct MissingPort {
    int16_t port;
    const char* why;
};

void PrintTo(const MissingPort& missing, std::ostream* out)
{
    *out << "COM" << missing.port << " (" << missing.why << ")";
}

class SerialPortMissing : public testing::TestWithParam<MissingPort> {};

TEST_P(SerialPortMissing, RaisesDoesNotExistAndLeaksNothing)
{
    const HandleSlots slots;
    EXPECT_EQ(openFailure(GetParam().port), comPortDoesNotExist) << GetParam().why;
    EXPECT_TRUE(slots.allFree()) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Ports, SerialPortMissing,
                         testing::Values(MissingPort{4, "mapped to a device that is not there"},
                                         MissingPort{2, "not mapped"}, MissingPort{9, "not mapped"},
                                         MissingPort{11, "not mapped, two digits"}));

// The test world maps these to ptys of their own; COM12 has a name that only the device namespace
// opens.
TEST(SerialPortWin32, OpensPortsAboveCom4)
{
    for (const int16_t port : {7, 12}) EXPECT_EQ(openFailure(port), 0) << "COM" << port;
}

TEST(SystemSerialPorts, ListsTheMappedPorts)
{
    const std::vector<std::string> ports = systemSerialPorts();
    for (const char* port : {"COM3", "COM7", "COM12"})
        EXPECT_NE(std::find(ports.begin(), ports.end(), port), ports.end()) << port;
}

TEST(PortFailureNumber, TellsMissingAndBusyApartFromEverythingElse)
{
    struct Case {
        DWORD error;
        long number;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, comPortDoesNotExist},
        {ERROR_PATH_NOT_FOUND, comPortDoesNotExist},
        {ERROR_ACCESS_DENIED, comPortInUse},
        {ERROR_SHARING_VIOLATION, comPortInUse},
        {ERROR_LOCK_VIOLATION, comPortInUse},
        {ERROR_BUSY, comPortInUse},
        {ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {ERROR_GEN_FAILURE, ERROR_GEN_FAILURE},
        {8002, static_cast<long>(0x80071F42)},
        {8005, static_cast<long>(0x80071F45)},
    };
    for (const Case& c : cases) EXPECT_EQ(portFailureNumber(c.error), c.number) << "error " << c.error;
}

// A Linux process holds the test pty in exclusive mode while its marker file exists. Wine starts a
// Linux program through CreateProcess, though without a process handle, so the marker is the tie.
class ExclusiveHold {
public:
    ExclusiveHold()
    {
#ifdef DOVRA_HOLD_TTY_EXCLUSIVE
        const char* device = std::getenv("DOVRA_TEST_SERIAL_DEVICE");
        if (!device) return;
        // Beside the device, but not "com3.held": a device name with an extension still names the device.
        const std::string deviceFolder = std::string(device).substr(0, std::string(device).rfind('/') + 1);
        unixMarker_ = deviceFolder + "exclusive-hold.marker";
        marker_ = windows_path(unixMarker_);
        DeleteFileA(marker_.c_str());
        std::string commandLine = quoted(windows_path(DOVRA_HOLD_TTY_EXCLUSIVE)) + " " + quoted(device) + " " +
                                  quoted(unixMarker_) + " 30";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
            return;
        if (started.hProcess) CloseHandle(started.hProcess);
        if (started.hThread) CloseHandle(started.hThread);
        waitFor([this] { return held(); }, 5000);
#endif
    }

    ~ExclusiveHold()
    {
        if (marker_.empty()) return;
        DeleteFileA(marker_.c_str());
        // Let go means the port opens again; the next test must find it free.
        waitFor([] { return openFailure(testPort) == 0; }, 5000);
    }

    bool held() const { return !marker_.empty() && GetFileAttributesA(marker_.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

    std::string unixMarker_;
    std::string marker_;
};

TEST(SerialPortWin32, RaisesInUseWhileAnotherProgramHoldsThePort)
{
    ExclusiveHold hold;
    if (!hold.held()) GTEST_SKIP() << "no Linux helper could hold the test port (needs Wine, the helper and DOVRA_TEST_SERIAL_DEVICE)";
    const HandleSlots slots;
    const long failure = openFailure(testPort);
    if (failure == 0) GTEST_SKIP() << "the wineserver ignores TIOCEXCL here (it runs with CAP_SYS_ADMIN)";
    EXPECT_EQ(failure, comPortInUse);
    EXPECT_TRUE(slots.allFree());

    FormRig rig;
    rig.fields.setSelected(OptionGroup::COMR, testPort - 1, true);
    SerialPortWin32 serial;
    Form form{rig.fields, rig.msgBox, serial, rig.dialog, rig.shell, rig.store};
    EXPECT_FALSE(chkcom(form));
    EXPECT_THAT(rig.msgBox.shown, testing::ElementsAre("COM3: is currently in use.  Please check for apps. (Hotsync?) "
                                                       "that are using that port and try again."));
}

// The port check over the real control: the portable chkcom and this layer meet here.
struct CheckCase {
    int comrIndex;
    bool result;
    std::vector<std::string> messages;
};

void PrintTo(const CheckCase& check, std::ostream* out)
{
    *out << "COM" << check.comrIndex + 1;
}

class ChkcomOverWin32 : public testing::TestWithParam<CheckCase> {};

TEST_P(ChkcomOverWin32, ReportsInTheUsersWords)
{
    FormRig rig;
    rig.fields.setSelected(OptionGroup::COMR, GetParam().comrIndex, true);
    SerialPortWin32 serial;
    Form form{rig.fields, rig.msgBox, serial, rig.dialog, rig.shell, rig.store};
    EXPECT_EQ(chkcom(form), GetParam().result);
    EXPECT_EQ(rig.msgBox.shown, GetParam().messages);
    EXPECT_FALSE(serial.PortOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Ports, ChkcomOverWin32,
    testing::Values(CheckCase{2, true, {}},
                    CheckCase{3, false, {"COM4: is an invalid port number (doesn't exist?).  Please try again."}},
                    CheckCase{1, false, {"COM2: is an invalid port number (doesn't exist?).  Please try again."}}));

}  // namespace
