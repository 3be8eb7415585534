// Starts the real Dovra.exe in a folder of its own and drives it from outside, as a person would:
// for the tests of the window and for the measurements.
#pragma once

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_path.h"
#include "main_window_ids.h"
#include "process_tree.h"
#include "process_windows.h"
#include "temp_folder.h"

namespace driver {

// The title of every message box of Dovra.
constexpr const char* applicationTitle = "Dovra";

using ::patience;
using ::waitFor;

using ::className;
using ::confirmFileName;
using ::confirmFileNameAnsweringYes;
using ::findDialog;
using ::waitForDialog;

using ::utf16;
using ::utf8;
using ::windowText;

inline std::string controlText(HWND dialog, int id)
{
    return windowText(GetDlgItem(dialog, id));
}

// A rectangle in the main window's client coordinates.
struct Rect {
    int left;
    int top;
    int width;
    int height;
    bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

struct Options {
    std::map<std::string, std::string> environment;  // added to or replacing the caller's own
    std::string pathFirst;                            // a folder put first on PATH
    bool windowExpected = true;                       // false: the start is meant to fail
    std::string exe{};                                // the build's Dovra.exe when empty
    std::filesystem::path folder{};                   // the working folder; a fresh one when empty
    std::wstring arguments{};                         // what follows the program's name on its command line
};

class Dovra {
public:
    // A fresh folder goes again with the driver; a given one is made when missing and stays.
    explicit Dovra(const Options& options = {})
    {
        if (options.folder.empty()) {
            fresh_.emplace("window");
            folder_ = fresh_->path();
        } else {
            folder_ = options.folder;
            std::filesystem::create_directories(folder_);
        }
        try {
            start(options);
        } catch (...) {
            stop();
            throw;
        }
    }

    ~Dovra() { stop(); }

    Dovra(const Dovra&) = delete;
    Dovra& operator=(const Dovra&) = delete;

    HWND window() const { return window_; }
    DWORD thread() const { return process_.dwThreadId; }
    DWORD processId() const { return process_.dwProcessId; }
    const std::filesystem::path& folder() const { return folder_; }

    HWND control(int id) const { return GetDlgItem(window_, id); }
    std::string text(int id) const { return controlText(window_, id); }
    // Text in UTF-8, as a person types or pastes it: any character, whatever Dovra's code pages.
    void type(int id, const std::string& text) const
    {
        const std::wstring wide = utf16(text);
        SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    LRESULT check(int id) const { return SendMessageA(control(id), BM_GETCHECK, 0, 0); }
    void click(int id) const { PostMessageA(control(id), BM_CLICK, 0, 0); }
    // Clicks an option button; true once it shows as selected.
    bool select(int id) const
    {
        click(id);
        return waitFor([&] { return check(id) == BST_CHECKED; });
    }
    void choose(int menuId) const { PostMessageA(window_, WM_COMMAND, MAKEWPARAM(menuId, 0), 0); }

    // Presses a key on the control that has the focus, through the program's own message loop.
    void press(WPARAM key) const
    {
        const HWND target = focus();
        PostMessageA(target ? target : window_, WM_KEYDOWN, key, 1);
        PostMessageA(target ? target : window_, WM_KEYUP, key, 0xC0000001);
    }

    HWND focus() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread(), &info) ? info.hwndFocus : nullptr;
    }

    // Without a window manager, Wine now and then leaves no window active once a message box has
    // gone, and then no control of Dovra has the focus. The user who comes back to the window finds
    // the focus where Dovra put it, so the caller comes back too in that case.
    bool focusReturnsTo(int id) const
    {
        if (waitFor([&] { return focusId() == id || focus() == nullptr; }, 2000) && focusId() == id)
            return true;
        if (focus() == nullptr) SetForegroundWindow(window_);
        return waitFor([&] { return focusId() == id; }, 2000);
    }

    // The id of the window's control that holds the focus: a drop-down box's, when its text box has it.
    int focusId() const
    {
        HWND held = focus();
        while (held && GetParent(held) != window_) held = GetParent(held);
        return GetDlgCtrlID(held);
    }

    // Presses Tab and waits until the focus has moved; the id of the control it moved to.
    int tab() const
    {
        const HWND before = focus();
        press(VK_TAB);
        waitFor([&] { return focus() != before; }, 2000);
        return focusId();
    }

    // Presses Tab until the control has the focus, at most once round the window.
    bool tabTo(int id) const
    {
        for (int presses = 0; presses < 40 && focusId() != id; ++presses) tab();
        return focusId() == id;
    }

    Rect clientRect() const
    {
        RECT r{};
        GetClientRect(window_, &r);
        return {0, 0, r.right, r.bottom};
    }

    Rect rect(int id) const
    {
        RECT r{};
        GetWindowRect(control(id), &r);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    // The message box titled "Dovra" once it shows, or null after the wait.
    HWND messageBox(DWORD timeout = patience) const
    {
        return waitForDialog(thread(), applicationTitle, nullptr, timeout);
    }

    // Waits until every process Dovra started, and theirs, has ended: a console left behind would keep
    // the next Dovra of the test program from the foreground, and so from its keyboard focus. The
    // names of those still running after the wait.
    std::vector<std::string> runningAfterItsTransfers() const
    {
        std::vector<std::string> running;
        for (const PROCESSENTRY32& each : descendantsOf(process_.dwProcessId)) {
            const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, each.th32ProcessID);
            if (process && WaitForSingleObject(process, patience) != WAIT_OBJECT_0) running.push_back(each.szExeFile);
            if (process) CloseHandle(process);
        }
        return running;
    }

    // Chooses About, which runs once everything posted before it has been handled, and closes its box:
    // true when no other box showed before it or under it. An absence is so seen only after the
    // command that could have shown a box has had its turn.
    bool showsNoOtherMessageBox() const
    {
        choose(ids::About);
        const std::string first = closeMessageBox();
        return first.rfind("Dovra vs ", 0) == 0 && messageBox(0) == nullptr;
    }

    // Waits for the message box, reads its text, presses OK and waits until it has gone.
    std::string closeMessageBox() const
    {
        const HWND box = messageBox();
        if (!box) return "(no message box)";
        const std::string shown = controlText(box, 0xFFFF);
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
        return shown;
    }

    // A file dialog: the path typed into its name box and confirmed.
    bool answerFileDialog(const std::string& title, const std::string& path) const
    {
        const HWND dialog = fileDialog(title);
        if (!dialog) return false;
        confirmFileName(dialog, utf16(path));
        return waitFor([&] { return !IsWindow(dialog); });
    }

    bool cancelFileDialog(const std::string& title) const
    {
        const HWND dialog = fileDialog(title);
        if (!dialog) return false;
        PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        return waitFor([&] { return !IsWindow(dialog); });
    }

    HWND fileDialog(const std::string& title) const
    {
        return waitForDialog(thread(), title);
    }

    bool exited(DWORD timeout = patience) const
    {
        return WaitForSingleObject(process_.hProcess, timeout) == WAIT_OBJECT_0;
    }

    // The exit status once the program has ended; STILL_ACTIVE before.
    DWORD exitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    void stop()
    {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, patience);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
            process_ = {};
        }
    }



    static std::string builtExe()
    {
#ifdef DOVRA_EXE
        return windows_path(DOVRA_EXE);
#else
        throw std::logic_error("which Dovra.exe to start: give Options::exe or define DOVRA_EXE");
#endif
    }

    void start(const Options& options)
    {
        const std::string exe = options.exe.empty() ? builtExe() : options.exe;
        std::vector<char> environment = environmentBlock(options);
        const std::wstring directory = folder_.wstring();
        // Wide, so that an argument in any script arrives whatever the code pages of either process.
        std::wstring commandLine = L"\"" + utf16(exe) + L"\"";
        if (!options.arguments.empty()) commandLine += L" " + options.arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(utf16(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, environment.data(),
                            directory.c_str(), &startup, &process_))
            throw std::runtime_error("Dovra.exe does not start: error " + std::to_string(GetLastError()));
        WaitForInputIdle(process_.hProcess, patience);
        if (!options.windowExpected) return;
        if (!waitFor([&] { return (window_ = findMainWindow()) != nullptr; }))
            throw std::runtime_error("Dovra's window does not appear");
        // The window shows before its first control takes the focus: a test that starts with the
        // keyboard waits for that too. Without a window manager, Wine now and then leaves no window
        // active when the window of the test before has just gone; a person would click it then.
        if (!waitFor([&] { return focus() != nullptr; }, 2000)) SetForegroundWindow(window_);
        if (!waitFor([&] { return focus() != nullptr; })) throw std::runtime_error("no control of Dovra's has the focus");
    }

    HWND findMainWindow() const
    {
        return findProcessWindow(process_.dwProcessId, [](HWND window) {
            return className(window) == ids::mainWindowClass && IsWindowVisible(window);
        });
    }

    // The test's own environment with the options' variables put over it.
    static std::vector<char> environmentBlock(const Options& options)
    {
        std::map<std::string, std::string> variables;
        char* strings = GetEnvironmentStringsA();
        for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1) {
            const std::string line = entry;
            const auto equals = line.find('=', 1);
            if (equals == std::string::npos) continue;
            variables[line.substr(0, equals)] = line.substr(equals + 1);
        }
        FreeEnvironmentStringsA(strings);
        const auto set = [&](const std::string& name, const std::string& value) {
            for (auto it = variables.begin(); it != variables.end(); ++it)
                if (_stricmp(it->first.c_str(), name.c_str()) == 0) {
                    variables.erase(it);
                    break;
                }
            variables[name] = value;
        };
        if (!options.pathFirst.empty()) {
            std::string path;
            for (const auto& [name, value] : variables)
                if (_stricmp(name.c_str(), "PATH") == 0) path = value;
            set("PATH", options.pathFirst + ";" + path);
        }
        for (const auto& [name, value] : options.environment) set(name, value);
        std::vector<char> block;
        for (const auto& [name, value] : variables) {
            const std::string entry = name + "=" + value;
            block.insert(block.end(), entry.begin(), entry.end());
            block.push_back('\0');
        }
        block.push_back('\0');
        return block;
    }

    std::optional<TempFolder> fresh_;
    std::filesystem::path folder_;
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

}  // namespace driver
