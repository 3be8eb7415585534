// Another program posts or sends the real Dovra.exe the messages that would silence or end it, to each
// of its windows; then a real transfer by the stand-in must still get its entry and its box, and free
// its port. And a program that holds a port's claim gets the press on that port refused at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dovra_driver.h"
#include "file_bytes.h"
#include "log_window.h"
#include "process_end_watch.h"
#include "process_tree.h"
#include "stand_in_hold.h"
#include "stand_in_log.h"
#include "temp_folder.h"

namespace {

using driver::Dovra;

const char* const listing = "   Reading list of databases in RAM...\r\n   MemoDB\r\n\r\n   List complete. 1 files found.\r\n";
// Printed at status 0, so that the Backup ends in its box.
const char* const failedFile = "   ERROR: Insufficient space to install this file\r\n";
const char* const failedBox = "Backup finished with errors:\r\n   ERROR: Insufficient space to install this file";

constexpr const char* chooserTitle = "Choose Databases - Dovra";
constexpr std::uintptr_t wild = 0x12345678;

// Dovra with the stand-in first on its PATH, which prints what the world last put in its file.
class World {
public:
    World()
    {
        EXPECT_TRUE(earlierTransfersEnded()) << "an earlier transfer still runs";
        std::filesystem::create_directory(appData_);
        prints(listing);
        hold_.release();
        dovra_.emplace(driver::Options{{{"DOVRA_STAND_IN_LOG", log_},
                                        {"DOVRA_STAND_IN_OUTPUT", files_.file("output.txt")},
                                        {"DOVRA_STAND_IN_HOLD", hold_.name()},
                                        {"LOCALAPPDATA", appData_.string()}},
                                       standInFolder()});
    }

    // The stand-ins that start from now on wait, once they have printed, until the release.
    void hold() const { hold_.rearm(); }
    void release() const { hold_.release(); }

    const Dovra& dovra() const { return *dovra_; }
    void prints(const std::string& bytes) const { putFile(files_.path() / "output.txt", bytes); }
    std::size_t runs() const { return readStandInLog(log_).size(); }
    std::string logged() const { return fileBytes(appData_ / "Dovra" / "Dovra.log"); }
    bool commandFileLeft() const { return std::filesystem::exists(dovra_->folder() / "p$xfer~.bat"); }

    HWND logWindow() const
    {
        return findProcessWindow(dovra_->processId(), [](HWND window) {
            return IsWindowVisible(window) && className(window) == logids::windowClass;
        });
    }

    // The message-only window that takes the console owners' reports.
    HWND receiver() const
    {
        for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, processEndWatchClass, nullptr); window;
             window = FindWindowExW(HWND_MESSAGE, window, processEndWatchClass, nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == dovra_->processId()) return window;
        }
        return nullptr;
    }

    // A List on the test port, until its entry has opened the log window.
    bool list() const
    {
        prints(listing);
        const std::size_t before = runs();
        dovra_->select(ids::COMR + 2);
        dovra_->click(ids::List);
        return driver::waitFor([&] { return runs() > before && logWindow(); }, 20000);
    }

    // A Backup on the test port that reports a failed file: its box's text, or what kept it away.
    std::string backupSaysWhy() const
    {
        const std::size_t before = runs();
        pressBackup();
        if (!driver::waitFor([&] { return runs() > before; }, 20000)) {
            const HWND box = dovra_->messageBox(0);
            return box ? "pilot-xfer never ran: " + dovra_->closeMessageBox() : "pilot-xfer never ran";
        }
        if (!dovra_->messageBox(20000)) return "no box";
        return dovra_->closeMessageBox();
    }

    void pressBackup() const
    {
        prints(failedFile);
        dovra_->type(ids::BDIR, "C:\\backup");
        dovra_->select(ids::COMR + 2);
        dovra_->click(ids::Backup);
    }

private:
    TempFolder files_{"hostile"};
    std::filesystem::path appData_ = files_.path() / "appdata";
    std::string log_ = files_.file("stand-in.log");
    StandInHold hold_;
    std::optional<Dovra> dovra_;
};

// Thread: the window thread itself, for a message posted to no window.
enum class Target { MainWindow, LogWindow, Chooser, Receiver, Thread };

struct Hostile {
    const char* what;
    Target target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool sent = false;  // sent and waited for rather than posted
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.what; }

const LPARAM wildPointer = static_cast<LPARAM>(wild);
// A real function, at the same address in every process here, that a WM_TIMER would have called.
const LPARAM exitProcess =
    reinterpret_cast<LPARAM>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "ExitProcess"));
const WPARAM wildHandle = static_cast<WPARAM>(wild);

// The window the case aims at, made ready: the log window opened, the chooser shown after a List.
HWND prepared(const World& world, Target target)
{
    const Dovra& dovra = world.dovra();
    switch (target) {
    case Target::MainWindow:
    case Target::Thread: return dovra.window();
    case Target::Receiver: return world.receiver();
    case Target::LogWindow:
        dovra.choose(ids::TransferLog);
        driver::waitFor([&] { return world.logWindow() != nullptr; });
        return world.logWindow();
    case Target::Chooser:
        if (!world.list()) return nullptr;
        dovra.click(ids::ChooseDatabases);
        return waitForDialog(dovra.thread(), chooserTitle);
    }
    return nullptr;
}

class HostileMessage : public testing::TestWithParam<Hostile> {};

TEST_P(HostileMessage, LeavesTheNextTransferItsEntryItsBoxAndItsPort)
{
    const Hostile& c = GetParam();
    World world;
    const HWND target = prepared(world, c.target);
    ASSERT_NE(target, nullptr) << "the window to aim at is not there";
    if (c.sent) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(target, c.message, c.wParam, c.lParam, SMTO_ABORTIFHUNG, 20000, &answer);
    } else if (c.target == Target::Thread) {
        ASSERT_TRUE(PostThreadMessageW(world.dovra().thread(), c.message, c.wParam, c.lParam))
            << "error " << GetLastError();
    } else {
        ASSERT_TRUE(PostMessageW(target, c.message, c.wParam, c.lParam)) << "error " << GetLastError();
    }
    if (c.target == Target::Chooser) {
        // OK reads what the dialog stored at its start; a forged start would have it write elsewhere.
        PostMessageW(target, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(driver::waitFor([&] { return !IsWindow(target); })) << "the chooser stays";
    }

    // The press is handled after the message, whose effects are then there to see.
    EXPECT_EQ(world.backupSaysWhy(), failedBox);
    if (c.target == Target::Receiver) {
        EXPECT_EQ(world.receiver(), target) << "the receiver has gone";
    }
    ASSERT_FALSE(world.dovra().exited(0)) << "Dovra ended, status " << world.dovra().exitCode();
    ASSERT_TRUE(driver::waitFor([&] { return world.logged().find(" Backup on COM3 ") != std::string::npos; }))
        << "no entry";
    EXPECT_TRUE(driver::waitFor([&] { return !world.commandFileLeft(); })) << "the command file is left behind";
    EXPECT_TRUE(world.dovra().text(ids::StatusBar).starts_with("Backup on COM3 finished with errors"))
        << world.dovra().text(ids::StatusBar);
    // The port is free again: the same press runs a second Backup, not a refusal.
    EXPECT_EQ(world.backupSaysWhy(), failedBox);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HostileMessage,
    testing::Values(
        Hostile{"receiverClose", Target::Receiver, WM_CLOSE, 0, 0},
        Hostile{"receiverCloseSent", Target::Receiver, WM_CLOSE, 0, 0, true},
        Hostile{"receiverSystemClose", Target::Receiver, WM_SYSCOMMAND, SC_CLOSE, 0},
        Hostile{"receiverDestroy", Target::Receiver, WM_DESTROY, 0, 0},
        Hostile{"receiverDestroySent", Target::Receiver, WM_DESTROY, 0, 0, true},
        Hostile{"receiverNcDestroy", Target::Receiver, WM_NCDESTROY, 0, 0},
        Hostile{"receiverNcDestroySent", Target::Receiver, WM_NCDESTROY, 0, 0, true},
        Hostile{"receiverQuit", Target::Receiver, WM_QUIT, 0, 0},
        Hostile{"receiverEndSession", Target::Receiver, WM_ENDSESSION, TRUE, 0},
        Hostile{"receiverTimerWild", Target::Receiver, WM_TIMER, 1, wildPointer},
        Hostile{"receiverTimerExitProcess", Target::Receiver, WM_TIMER, 1, exitProcess},
        Hostile{"mainDestroy", Target::MainWindow, WM_DESTROY, 0, 0},
        Hostile{"mainDestroySent", Target::MainWindow, WM_DESTROY, 0, 0, true},
        Hostile{"mainNcDestroySent", Target::MainWindow, WM_NCDESTROY, 0, 0, true},
        Hostile{"mainQuit", Target::MainWindow, WM_QUIT, 0, 0},
        Hostile{"threadQuit", Target::Thread, WM_QUIT, 0, 0},
        Hostile{"threadTimerWild", Target::Thread, WM_TIMER, 1, wildPointer},
        Hostile{"mainDropNoHandle", Target::MainWindow, WM_DROPFILES, 0, 0},
        Hostile{"mainDropWildHandle", Target::MainWindow, WM_DROPFILES, wildHandle, 0},
        Hostile{"mainNotifyWild", Target::MainWindow, WM_NOTIFY, 0, wildPointer},
        Hostile{"mainTimerWild", Target::MainWindow, WM_TIMER, 1, wildPointer},
        Hostile{"mainTimerExitProcess", Target::MainWindow, WM_TIMER, 1, exitProcess},
        Hostile{"mainDpiChangedWild", Target::MainWindow, WM_DPICHANGED, MAKEWPARAM(144, 144), wildPointer},
        Hostile{"mainDpiChangedWildSent", Target::MainWindow, WM_DPICHANGED, MAKEWPARAM(144, 144), wildPointer, true},
        Hostile{"logNotifyWild", Target::LogWindow, WM_NOTIFY, 0, wildPointer},
        Hostile{"logNotifyWildSent", Target::LogWindow, WM_NOTIFY, 0, wildPointer, true},
        Hostile{"logTimerWild", Target::LogWindow, WM_TIMER, 7, wildPointer},
        Hostile{"logTimerExitProcess", Target::LogWindow, WM_TIMER, 7, exitProcess},
        Hostile{"logDpiChangedWild", Target::LogWindow, WM_DPICHANGED, MAKEWPARAM(144, 144), wildPointer},
        Hostile{"logDpiChangedWildSent", Target::LogWindow, WM_DPICHANGED, MAKEWPARAM(144, 144), wildPointer, true},
        Hostile{"logDestroy", Target::LogWindow, WM_DESTROY, 0, 0},
        Hostile{"logNcDestroySent", Target::LogWindow, WM_NCDESTROY, 0, 0, true},
        Hostile{"chooserInitDialogWild", Target::Chooser, WM_INITDIALOG, 0, wildPointer},
        Hostile{"chooserInitDialogWildSent", Target::Chooser, WM_INITDIALOG, 0, wildPointer, true},
        Hostile{"chooserNotifyWild", Target::Chooser, WM_NOTIFY, 0, wildPointer},
        Hostile{"chooserTimerWild", Target::Chooser, WM_TIMER, 1, wildPointer},
        Hostile{"chooserQuit", Target::Chooser, WM_QUIT, 0, 0}),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(info.param.what); });

// Held from this process, as any program could hold it, until the case lets go.
class ForeignClaim {
public:
    explicit ForeignClaim(int port)
        : mutex_(CreateMutexW(nullptr, FALSE, (L"Local\\Dovra-port-COM" + std::to_wstring(port)).c_str()))
    {
        const DWORD waited = mutex_ ? WaitForSingleObject(mutex_, patience) : WAIT_FAILED;
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~ForeignClaim() { letGo(); }
    ForeignClaim(const ForeignClaim&) = delete;
    ForeignClaim& operator=(const ForeignClaim&) = delete;

    bool held() const { return held_; }
    void letGo()
    {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
        held_ = false;
        mutex_ = nullptr;
    }

private:
    HANDLE mutex_;
    bool held_ = false;
};

const char* const heldByAnotherProgram = "COM3 is held by another program. Close that program, or choose another port.";

// The press is refused with the message, nothing runs, and the port goes to the next press once
// the other program has let it go.
TEST(PortHeldByAnotherProgram, IsRefusedNamingThePortUntilItLetsGo)
{
    World world;
    ForeignClaim claim(3);
    ASSERT_TRUE(claim.held());
    world.dovra().select(ids::COMR + 2);
    world.dovra().click(ids::List);
    EXPECT_EQ(world.dovra().closeMessageBox(), heldByAnotherProgram);
    world.dovra().click(ids::List);
    EXPECT_EQ(world.dovra().closeMessageBox(), heldByAnotherProgram) << "the second press";
    claim.letGo();
    EXPECT_TRUE(world.list()) << "the port stays refused";
    EXPECT_EQ(world.runs(), 1u);
}

// A transfer that ends while another program holds the claim's lock still gets its box and entry,
// and its port goes to the next press once that program has let go.
TEST(PortHeldByAnotherProgram, AtATransfersEndLeavesItsEndToldAndThePortToTheNextPress)
{
    World world;
    world.hold();
    world.pressBackup();
    ASSERT_TRUE(driver::waitFor([&] { return world.commandFileLeft(); }, 20000)) << "the transfer never started";
    ForeignClaim claim(3);
    ASSERT_TRUE(claim.held());
    world.release();
    ASSERT_NE(world.dovra().messageBox(20000), nullptr) << "no box at the end";
    EXPECT_EQ(world.dovra().closeMessageBox(), failedBox);
    ASSERT_TRUE(driver::waitFor([&] { return world.logged().find(" Backup on COM3 ") != std::string::npos; }))
        << "no entry";
    claim.letGo();
    EXPECT_EQ(world.backupSaysWhy(), failedBox) << "the port stays claimed";
}

}  // namespace
