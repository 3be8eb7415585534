// Runs a command handler so that nothing it raises ends the program: it is reported and the window lives on.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "failure.h"
#include "msg_box.h"

// What escapes the handler is shown as "Error <number>: <description>" in one message box: a
// Failure with its own number, running out of memory as outOfMemory, and any other exception as
// internalError. The window and its fields stay as the handler left them.
void runHandler(MsgBox& msgBox, const std::function<void()>& handler);

// The failure an exception stands for, as runHandler shows it: a Failure as it is, running out of
// memory as outOfMemory, anything else as internalError.
Failure failureOf(const std::exception_ptr& escaped);

// What the box says before the program ends after a system exception that nothing handled, by
// its code: named when it is one of the common ones.
std::string crashMessage(std::uint32_t exceptionCode);

// The same for a C++ exception that reached the end of the program uncaught, or for none.
std::string crashMessage(const std::exception_ptr& escaped);
