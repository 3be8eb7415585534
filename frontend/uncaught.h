// Runs a command handler so that nothing it raises ends the program: it is reported and the window lives on.
#pragma once

#include <functional>

#include "msg_box.h"

// What escapes the handler is shown as "Error <number>: <description>" in one message box: a
// Failure with its own number, running out of memory as outOfMemory, and any other exception of
// the C++ runtime as internalError. The window and its fields stay as the handler left them.
void runHandler(MsgBox& msgBox, const std::function<void()>& handler);
