/*
 * Shows UTF-8 text in a modal box, raising when MessageBoxW returns 0.
 */
#include "msg_box_win32.h"

#include "code_page.h"
#include "messages.h"
#include "win32_failure.h"

void MsgBoxWin32::show(const std::string& text)
{
    if (MessageBoxW(owner_, widen(text).c_str(), widen(text::applicationTitle).c_str(), MB_OK) == 0)
        throw win32Failure(GetLastError());
}
