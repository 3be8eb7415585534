// The front end's message box on Win32: the one text, one OK button, titled "Dovra", no icon but a failure's.
#pragma once

#include <windows.h>

#include "msg_box.h"

class MsgBoxWin32 : public MsgBox {
public:
    // The main window: a box without an owner would let the user close the window under it.
    void owner(HWND window) { owner_ = window; }

    // The text in UTF-8, like every text of the portable units.
    void show(const std::string& text) override;
    void showError(const std::string& text) override;

private:
    HWND owner_ = nullptr;
};
