/*
 * Gives the front end's own numbers their descriptions and builds the messages that show a failure
 * to the user. The number travels beside the text in each Failure, so callers can test it without
 * reading the words.
 */
#include "failure.h"

#include "message_format.h"
#include "messages.h"

Failure ownFailure(long number)
{
    switch (number) {
    case inputPastEndOfFile: return Failure(number, text::inputPastEndOfFile);
    case invalidPropertyValue: return Failure(number, text::invalidPropertyValue);
    case outOfMemory: return Failure(number, text::outOfMemory);
    case internalError: return Failure(number, text::internalError);
    case profileTooLarge: return Failure(number, text::profileTooLarge);
    case characterNotHeld: return Failure(number, text::characterNotHeld);
    case notDiskFile: return Failure(number, text::notDiskFile);
    }
    // A number without a case still gets a description: 5 gives "Error 5".
    return Failure(number, "Error " + std::to_string(number));
}

Failure fileDialogFailure(long error)
{
    return Failure(error, fill(text::fileDialogFailed, {{"error", std::to_string(error)}}));
}

std::string failureMessage(const Failure& failure)
{
    return fill(text::uncaughtFailure, {{"number", std::to_string(failure.number())}, {"description", failure.description()}});
}

std::string notDoneMessage(const char* notDone, const std::string& path, const std::string& reason)
{
    // An empty path takes its line break with it, so the reason follows directly on the second
    // line.
    return std::string(notDone) + "\r\n" + (path.empty() ? "" : path + "\r\n") + reason;
}
