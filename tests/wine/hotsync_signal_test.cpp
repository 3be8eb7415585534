// Runs the built hotsync-signal.exe against real top-level windows made by the test.
#include <windows.h>

#include <gtest/gtest.h>

#include "host_path.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT hotsync_message = 0xBEC5;
constexpr char hotsync_class[] = "KittyHawk";
constexpr char decoy_class[] = "DovraTestDecoy";
// How long the handler waits for the program to end, which one that did not wait for the window
// procedure does at once.
constexpr DWORD handling_time_ms = 300;
constexpr DWORD run_timeout_ms = 20000;

struct Received {
    WPARAM wparam;
    LPARAM lparam;
    // False if the program had already ended by the time the handler was done, as one that merely
    // posted the message would have.
    bool sender_alive_on_return;
};

// A top-level window that writes down every hotsync message it gets, and takes its time.
class ListeningWindow {
public:
    ListeningWindow(const char* window_class, const char* title)
    {
        handle_ = CreateWindowExA(0, window_class, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        // Set only after creation, so messages that arrive while the window is being made find no
        // object and get the default handling.
        if (handle_) SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ListeningWindow() { DestroyWindow(handle_); }
    // The window keeps this object's address and the object owns the window, so a copy would
    // receive nothing and destroy the handle twice.
    ListeningWindow(const ListeningWindow&) = delete;
    ListeningWindow& operator=(const ListeningWindow&) = delete;

    HWND handle() const { return handle_; }
    const std::vector<Received>& received() const { return received_; }

    static HANDLE sender;  // the running program, so that a handler can tell whether it still waits

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* self = reinterpret_cast<ListeningWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message != hotsync_message || !self) return DefWindowProcA(window, message, wparam, lparam);
        // The program's end is the event that would show the fault: a program that waits for the
        // answer cannot end before the handler returns.
        self->received_.push_back({wparam, lparam, WaitForSingleObject(sender, handling_time_ms) == WAIT_TIMEOUT});
        return 0x5EED;  // an answer the program must not care about
    }

private:
    HWND handle_ = nullptr;
    std::vector<Received> received_;
};

HANDLE ListeningWindow::sender = nullptr;

void register_class(const char* name)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = ListeningWindow::procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = name;
    RegisterClassA(&window_class);
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    Pipe()
    {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        CreatePipe(&read, &write, &inheritable, 0);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe()
    {
        CloseHandle(read);
        if (write) CloseHandle(write);
    }
    std::string drain()
    {
        // Reading ends only when every write end is closed. The program's went when it ended;
        // without closing this one too, ReadFile would block for ever.
        CloseHandle(write);
        write = nullptr;
        std::string text;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
        return text;
    }
};

struct Outcome {
    // Not 0, so a run that never started cannot pass for a success.
    DWORD exit_code = STILL_ACTIVE;
    std::string out;
    std::string err;
};

// Starts the program with its output on pipes and keeps this thread's windows answering until it
// has ended: its sent message is handled here, inside the wait.
Outcome run_hotsync_signal(const std::string& arguments)
{
    Pipe out, err;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    // Arguments follow the closing quote directly, so a non-empty string has to begin with a
    // blank.
    std::string command = "\"" + windows_path(HOTSYNC_SIGNAL_EXE) + "\"" + arguments;
    PROCESS_INFORMATION process{};
    Outcome outcome;
    // Suspended until the handlers know whom to watch.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << command << ": error " << GetLastError();
        return outcome;
    }
    ListeningWindow::sender = process.hProcess;
    ResumeThread(process.hThread);
    DWORD deadline = GetTickCount() + run_timeout_ms;
    for (;;) {
        DWORD left = deadline - GetTickCount();
        // The difference is unsigned and then read as signed, so it survives the tick counter's
        // wrap to 0: a start at 0xFFFFF000 gives a deadline of 0x3E20 and still 20000 ms left,
        // while 5 ms past the deadline reads as -5.
        if (static_cast<LONG>(left) <= 0) break;
        // Index 0 is the process ending, index 1 is input for this thread, sent messages included;
        // anything but input, a timeout too, leaves the loop.
        DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, left, QS_ALLINPUT);
        if (woke != WAIT_OBJECT_0 + 1) break;
        // PeekMessageA also delivers messages sent from other threads, which is where
        // ListeningWindow::procedure gets the signal; those are never returned to this loop. The
        // queue is emptied since the next wait reacts only to new input.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &outcome.exit_code);
    } else {
        ADD_FAILURE() << command << " did not end within " << run_timeout_ms << " ms";
        TerminateProcess(process.hProcess, 1);
        // The process must be gone, and its pipe ends with it, before drain() reads below.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    ListeningWindow::sender = nullptr;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    outcome.out = out.drain();
    outcome.err = err.drain();
    return outcome;
}

void expect_quiet_success(const Outcome& outcome)
{
    EXPECT_EQ(outcome.exit_code, 0u);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

void expect_one_handled_signal(const ListeningWindow& window)
{
    ASSERT_EQ(window.received().size(), 1u);
    const Received& got = window.received().front();
    EXPECT_EQ(got.wparam, 1u);
    EXPECT_EQ(got.lparam, 0);
    EXPECT_TRUE(got.sender_alive_on_return) << "the program ended before the window had handled the message";
}

class HotsyncSignal : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for each suite built on this fixture; a class lasts for the process, so
        // registering it again fails and the first registration goes on serving.
        register_class(hotsync_class);
        register_class(decoy_class);
    }

    // A window that must never be signalled: a lookup by title, or a send to any window but the
    // manager's, reaches it.
    ListeningWindow& add_decoy(const char* title) { return add(decoy_class, title); }

    ListeningWindow& add(const char* window_class, const char* title)
    {
        windows_.push_back(std::make_unique<ListeningWindow>(window_class, title));
        EXPECT_NE(windows_.back()->handle(), nullptr) << "cannot create a " << window_class << " window";
        return *windows_.back();
    }

private:
    // Held by pointer, so growth of the vector moves neither the objects whose addresses the
    // windows store nor the references add() has returned.
    std::vector<std::unique_ptr<ListeningWindow>> windows_;
};

struct ManagerCase {
    const char* title;
    const char* arguments;
};

class HotsyncSignalToManager : public HotsyncSignal, public testing::WithParamInterface<ManagerCase> {};

TEST_P(HotsyncSignalToManager, SendsOneMessageAndEndsAfterItWasHandled)
{
    // With an untitled manager both windows have the same title and differ only in class.
    ListeningWindow& decoy = add_decoy("");
    ListeningWindow& manager = add(hotsync_class, GetParam().title);

    Outcome outcome = run_hotsync_signal(GetParam().arguments);

    expect_quiet_success(outcome);
    expect_one_handled_signal(manager);
    EXPECT_TRUE(decoy.received().empty());
}

// CreateProcessA runs no shell, so the redirection in the fourth row reaches the program as plain
// arguments.
INSTANTIATE_TEST_SUITE_P(TitlesAndArguments, HotsyncSignalToManager,
                         testing::Values(ManagerCase{"", ""}, ManagerCase{"HotSync Manager", ""},
                                         ManagerCase{"", " x"},
                                         ManagerCase{"", R"( --help /? -v "two words" KittyHawk 0xBEC5 > nul)"},
                                         ManagerCase{"HotSync Manager", R"( "" "" "")"}));

TEST_F(HotsyncSignal, WithoutManagerSendsNothing)
{
    ListeningWindow& untitled = add_decoy("");
    // Its title is the manager's class name, which catches a lookup that takes one for the other.
    ListeningWindow& named_like_manager = add_decoy(hotsync_class);

    Outcome outcome = run_hotsync_signal("");

    expect_quiet_success(outcome);
    EXPECT_TRUE(untitled.received().empty());
    EXPECT_TRUE(named_like_manager.received().empty());
}

TEST_F(HotsyncSignal, SignalsOnlyOneOfTwoManagers)
{
    ListeningWindow& first = add(hotsync_class, "");
    ListeningWindow& second = add(hotsync_class, "");

    Outcome outcome = run_hotsync_signal("");

    expect_quiet_success(outcome);
    // Which of the two gets it is left open; a broadcast would make the sum 2.
    EXPECT_EQ(first.received().size() + second.received().size(), 1u);
}

}  // namespace
