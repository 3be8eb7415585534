// What the tests of the real shell share: a Form around it, and waiting that keeps the thread's
// messages flowing.
#pragma once

#include <windows.h>

#include <functional>

#include "file_bytes.h"
#include "form_rig.h"

// A Form around a real shell: in-memory fields, a recording message box, a serial port that opens,
// and a file dialog and profile store that fail the test when touched.
struct ShellForm {
    explicit ShellForm(Shell& shell) : form{fields, msgBox, port, dialog, shell, store} {}

    MemoryForm fields;
    RecordingMsgBox msgBox;
    FakeSerialPort port;
    UntouchedFileDialogOf<FailsTheTest> dialog;
    UntouchedProfileStore store;
    Form form;
};

// The shell learns of an ended interpreter through the thread's message queue, so waiting pumps it.
inline bool pumpUntil(const std::function<bool()>& done, DWORD limitMs = 15000)
{
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}
