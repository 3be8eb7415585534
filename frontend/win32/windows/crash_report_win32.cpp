#include "crash_report_win32.h"

#include <cstdint>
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

// The words are made here too, since making them may fail as well.
template <typename Words>
void showCrash(Words words) noexcept
{
    if (InterlockedExchange(&reporting, 1) != 0) return;
    try {
        MsgBoxWin32 box;
        box.owner(crashOwner);
        box.showError(words());
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception)
{
    const auto code = static_cast<std::uint32_t>(exception->ExceptionRecord->ExceptionCode);
    showCrash([code] { return crashMessage(code); });
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void onTerminate()
{
    showCrash([] { return crashMessage(std::current_exception()); });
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
