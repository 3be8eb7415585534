// The front end's message box on Win32: the one text, one OK button, no icon, titled "Dovra".
#include "msg_box_win32.h"

#include "messages.h"
#include "win32_failure.h"

void MsgBoxWin32::show(const std::string& text)
{
    if (MessageBoxA(owner_, text.c_str(), text::applicationTitle, MB_OK) == 0)
        throw win32Failure(GetLastError());
}
