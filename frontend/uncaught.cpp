// Runs a command handler so that a platform failure nothing caught is reported and the window lives on.
#include "uncaught.h"

#include <string>

#include "failure.h"
#include "messages.h"

void runHandler(MsgBox& msgBox, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Failure& failure) {
        msgBox.show(text::uncaughtFailure + std::to_string(failure.number()) + ": " + failure.description());
    }
}
