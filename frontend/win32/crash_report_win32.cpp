#include "crash_report_win32.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "msg_box_win32.h"
#include "uncaught.h"

namespace {

HWND crashOwner = nullptr;
// A second failure while the box is up, or in showing it, ends the program without one.
LONG reporting = 0;

// What the handler of a stack overflow may still use, so that the box can be shown.
constexpr ULONG handlerStack = 64 * 1024;

void showCrash(const std::string& text) noexcept
{
    if (InterlockedExchange(&reporting, 1) != 0) return;
    try {
        MsgBoxWin32 box;
        box.owner(crashOwner);
        box.showError(text);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception)
{
    showCrash(crashMessage(static_cast<std::uint32_t>(exception->ExceptionRecord->ExceptionCode)));
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void onTerminate()
{
    showCrash(crashMessage(std::current_exception()));
    std::abort();
}

}  // namespace

CrashReport::CrashReport(HWND window)
{
    crashOwner = window;
    ULONG reserved = handlerStack;
    SetThreadStackGuarantee(&reserved);
    SetUnhandledExceptionFilter(onUnhandledException);
    std::set_terminate(onTerminate);
}

CrashReport::~CrashReport()
{
    crashOwner = nullptr;
}
