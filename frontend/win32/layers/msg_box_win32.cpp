/*
 * Shows a UTF-8 text in a modal box with one OK button; a zero result from MessageBoxW means no
 * box was shown, and raises.
 */
#include "msg_box_win32.h"

#include "code_page.h"
#include "messages.h"
#include "win32_failure.h"

namespace {

void showBox(HWND owner, const std::string& text, UINT icon)
{
    if (MessageBoxW(owner, widen(text).c_str(), widen(text::applicationTitle).c_str(), MB_OK | icon) == 0)
        throw win32Failure(GetLastError());
}

}  // namespace

void MsgBoxWin32::show(const std::string& text)
{
    showBox(owner_, text, 0);
}

void MsgBoxWin32::showError(const std::string& text)
{
    showBox(owner_, text, MB_ICONERROR);
}
