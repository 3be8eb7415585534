// Runs a command handler so that a platform failure nothing caught is reported and the window lives on.
#pragma once

#include <functional>

#include "msg_box.h"

// A Failure escaping the handler is shown as "Error <number>: <description>" in one message box.
// Nothing else is caught: running out of memory or a broken invariant is no platform failure.
void runHandler(MsgBox& msgBox, const std::function<void()>& handler);
