// Starts the programs from the folder the release zip was unpacked into, as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include "host_path.h"
#include "process_windows.h"
#include "messages.h"
#include "wait.h"

#include <string>

namespace {

// Applies to each wait by itself: the window test may spend 20 seconds finding the window and as
// long again on the exit.
constexpr DWORD timeout_ms = 20000;

const std::string folder = windows_path(RELEASE_UNPACKED_DIR);

// Owns both process handles, so copying is deleted: two copies would close them twice. After a
// failed start hProcess stays null, which the destructor, end_status and the tests check for.
struct Started {
    PROCESS_INFORMATION process{};
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // From the unpacked folder, so that nothing beside the program is found by accident elsewhere.
    explicit Started(const std::string& program)
    {
        std::string path = folder + "\\" + program;
        std::string command = "\"" + path + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &process)) {
            // A fatal assertion returns from its function and cannot be used in a constructor, so
            // each test asserts on hProcess itself.
            ADD_FAILURE() << "cannot start " << path << ": error " << GetLastError();
        }
    }
    ~Started()
    {
        if (!process.hProcess) return;
        // The zero wait only asks whether the program still runs. One left behind by a failed
        // assertion or a timeout is ended here, so it does not outlive its test.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    // The exit status, or STILL_ACTIVE when it did not end in time.
    DWORD end_status()
    {
        DWORD status = STILL_ACTIVE;
        if (process.hProcess && WaitForSingleObject(process.hProcess, timeout_ms) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &status);
        }
        return status;
    }
};

// Skips hidden windows and owned ones, such as dialogs with an owner; null when none shows in
// time.
HWND wait_for_main_window(DWORD process_id)
{
    HWND found = nullptr;
    waitFor(
        [&] {
            found = findProcessWindow(process_id, [](HWND window) {
                return IsWindowVisible(window) && !GetWindow(window, GW_OWNER);
            });
            return found != nullptr;
        },
        timeout_ms);
    return found;
}

TEST(Release, DovraShowsItsWindowAndEndsWhenClosed)
{
    Started dovra("Dovra.exe");
    ASSERT_NE(dovra.process.hProcess, nullptr);

    HWND window = wait_for_main_window(dovra.process.dwProcessId);
    ASSERT_NE(window, nullptr) << "Dovra.exe showed no window";
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, text::applicationTitle);

    // Posted, not sent: a program that hangs while closing then runs into the limit in end_status
    // instead of blocking the test here.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(dovra.end_status(), 0u);
}

TEST(Release, HotsyncSignalEndsWithStatusZero)
{
    Started signal("hotsync-signal.exe");
    ASSERT_NE(signal.process.hProcess, nullptr);
    EXPECT_EQ(signal.end_status(), 0u);
}

}  // namespace
