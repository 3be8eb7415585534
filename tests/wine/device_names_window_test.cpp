// A device's name given to the real Dovra.exe as a profile, by each way a person gives one: refused
// at once with a message that names it, and the window answers on. COM3 is the tests' serial port,
// whose far end never sends: a read of it would keep the window waiting for good.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "dovra_driver.h"
#include "log_window.h"
#include "log_window_lines.h"
#include "stand_in_log.h"

namespace fs = std::filesystem;

namespace {

using driver::Dovra;

constexpr const char* refusedReason = "Error 32002: The name is that of a device or a pipe, not of a file on disk";

struct WayIn {
    const char* what;
    // Gives Dovra the name, in the folder it was started in.
    std::function<void(Dovra&, const std::string& name)> give;
    const char* notDone;
    bool onCommandLine = false;
};

// The dialogs add ".pxf" to a name typed without an extension, as for any profile.
std::string nameGiven(const WayIn& way, const std::string& typed)
{
    return way.onCommandLine || typed.find('.') != std::string::npos ? typed : typed + ".pxf";
}

void PrintTo(const WayIn& c, std::ostream* out) { *out << c.what; }

const WayIn waysIn[] = {
    {"the command line", [](Dovra&, const std::string&) {}, "The profile could not be opened:", true},
    {"Open Profile", [](Dovra& dovra, const std::string& name) {
         dovra.choose(ids::Open);
         ASSERT_TRUE(dovra.answerFileDialog("Open", name));
     }, "The profile could not be opened:"},
    {"Save Profile As", [](Dovra& dovra, const std::string& name) {
         dovra.choose(ids::Saveas);
         const HWND dialog = dovra.fileDialog("Save As");
         ASSERT_NE(dialog, nullptr);
         ASSERT_TRUE(driver::confirmFileNameAnsweringYes(dovra.thread(), dialog, utf16(name)));
     }, "The profile has not been saved:"},
};

// Names in the start folder, so that a name that is no device would be a file there.
const char* const deviceNames[] = {"COM3.pxf", "com3", "AUX.pxf", "nul .pxf"};

class DeviceNameGiven : public testing::TestWithParam<std::tuple<WayIn, const char*>> {};

TEST_P(DeviceNameGiven, IsRefusedAtOnceAndTheWindowAnswers)
{
    const auto& [way, name] = GetParam();
    TempFolder folder("device-names");
    driver::Options options;
    options.folder = folder.path();
    if (way.onCommandLine) options.arguments = L"\"" + utf16(name) + L"\"";
    Dovra dovra(options);
    way.give(dovra, name);
    const std::string shown = dovra.closeMessageBox();
    const std::string start = std::string(way.notDone) + "\r\n";
    ASSERT_EQ(shown.substr(0, start.size()), start) << shown;
    const std::string named = shown.substr(start.size(), shown.find("\r\n", start.size()) - start.size());
    EXPECT_EQ(fs::path(utf16(named)).filename().string(), nameGiven(way, name)) << shown;
    EXPECT_EQ(shown.substr(shown.size() - std::string(refusedReason).size()), refusedReason) << shown;
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(WaysIn, DeviceNameGiven, testing::Combine(testing::ValuesIn(waysIn), testing::ValuesIn(deviceNames)));

// LOCALAPPDATA naming a device: the log file is not written there, the Transfer Log says so once,
// naming where it would have been, and the window answers on.
class DeviceLocalAppData : public testing::TestWithParam<const char*> {};

TEST_P(DeviceLocalAppData, KeepsNoLogFileThereAndSaysSoInTheLog)
{
    TempFolder folder("device-appdata");
    driver::Options options;
    options.folder = folder.path();
    options.pathFirst = standInFolder();
    options.environment = {{"LOCALAPPDATA", GetParam()}, {"DOVRA_STAND_IN_LOG", (folder.path() / "stand-in.log").string()}};
    const Dovra dovra(options);
    ASSERT_TRUE(dovra.select(ids::COMR + 2));
    dovra.click(ids::List);
    HWND log = nullptr;
    ASSERT_TRUE(driver::waitFor([&] {
        log = findProcessWindow(dovra.processId(), [](HWND window) {
            return IsWindowVisible(window) && className(window) == logids::windowClass;
        });
        return log != nullptr;
    }, 20000)) << "no log window";
    const std::string shown = logwindow::Reader(GetDlgItem(log, logids::Text)).text();
    const std::string told = std::string("This session's transfers are not kept in the log file ") + GetParam() +
                             "\\Dovra\\Dovra.log: Error 32002: The name is that of a device or a pipe, not of a "
                             "file on disk\r\n";
    EXPECT_NE(shown.find(told), std::string::npos) << shown;
    // The stand-in printed no list.
    EXPECT_NE(shown.find(" List on COM3 at 9600: ended without a whole list, status 0, "), std::string::npos) << shown;
    EXPECT_TRUE(dovra.showsNoOtherMessageBox());
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceLocalAppData, testing::Values("\\\\.\\COM3", "C:\\users\\NUL"));

}  // namespace
