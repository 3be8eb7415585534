// The console a transfer runs in: Dovra.exe, started in a mode of its own, owns it and tells the window what it showed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console_report.h"

// The interpreter's command line for a command file of this plain name: only the file runs, with
// no AutoRun command before it and no delayed expansion to strip a second round of carets.
std::wstring interpreterCommandLine(const std::wstring& interpreter, const std::wstring& name);

// The interpreter the command file runs in: ComSpec, else cmd.exe of the system folder.
std::wstring interpreterPath();

// The command line that starts `program` as the console of one transfer: it runs the command file
// `name` in `interpreter` in a console titled `title`, and reports to `receiver`, a window of the
// caller's that lives while the transfer is of interest to it.
std::wstring transferConsoleCommandLine(const std::wstring& program, HWND receiver, const std::wstring& interpreter,
                                        const std::wstring& name, const std::wstring& title);

// How to start it: `title` must live until the start.
STARTUPINFOW transferConsoleStartup(std::wstring& title);

// Whether this process was started as a transfer's console (the whole command line, as
// GetCommandLineW gives it).
bool isTransferConsole(const wchar_t* commandLine);

// Runs the transfer to its end and returns the process's exit status. Makes no window of its own.
int runTransferConsole(const wchar_t* commandLine);

// The exit status of an owner that wrote its transfer's entry to the log file itself, since the
// window did not take its last report: the window, if it is still there, writes none.
constexpr DWORD consoleOwnerLoggedTheEnd = 2;

// Tells a report from any other WM_COPYDATA.
constexpr ULONG_PTR consoleReportSignature = 0x44765443;

// A report that a transfer's console sent as WM_COPYDATA, now and then while the interpreter runs
// and once more when it has ended; nothing when the message is not a whole report. Whose it is,
// its secret tells.
std::optional<ConsoleReport> reportIn(const COPYDATASTRUCT& data);
