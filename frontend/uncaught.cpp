/*
 * Turns whatever escapes a handler, or ends the program, into text for the user. Both runHandler
 * and the exception_ptr form of crashMessage go through failureOf, so an exception reads the same
 * in either; system exception codes are looked up in a table instead.
 */
#include "uncaught.h"

#include <new>

#include "hex_text.h"
#include "message_format.h"
#include "messages.h"

namespace {

struct ExceptionName {
    std::uint32_t code;
    const char* name;
};

// Searched from the front by crashMessage; a code without an entry is still reported, by its
// number alone.
constexpr ExceptionName exceptionNames[] = {
    {0xC0000005, text::accessViolation},       {0xC00000FD, text::stackOverflow},
    {0xC000001D, text::illegalInstruction},    {0xC0000096, text::privilegedInstruction},
    {0xC0000094, text::integerDivideByZero},   {0xC0000006, text::inPageError},
    {0xC0000374, text::heapCorruption},        {0xC0000409, text::stackBufferOverrun},
};

}  // namespace

Failure failureOf(const std::exception_ptr& escaped)
{
    // An exception_ptr does not tell its type, so it is rethrown for the catch clauses to sort. It
    // must not be null.
    try {
        std::rethrow_exception(escaped);
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        // What failed to allocate has been unwound, so the few bytes of the message are there again.
        return ownFailure(outOfMemory);
    } catch (...) {
        return ownFailure(internalError);
    }
}

void runHandler(MsgBox& msgBox, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        // Inside this catch block current_exception is not null, as failureOf needs.
        msgBox.show(failureMessage(failureOf(std::current_exception())));
    }
}

std::string crashMessage(std::uint32_t exceptionCode)
{
    const std::string code = hexText(exceptionCode, 8, HexDigits::upper);
    for (const ExceptionName& known : exceptionNames)
        if (known.code == exceptionCode)
            return std::string(text::crashed) + "\r" + fill(text::crashNamedException, {{"code", code}, {"name", known.name}});
    // Reached when no entry matched: 0xC0000094 returns above with its name, 0xC0000095 comes
    // here.
    return std::string(text::crashed) + "\r" + fill(text::crashException, {{"code", code}});
}

std::string crashMessage(const std::exception_ptr& escaped)
{
    // The null test comes first because failureOf cannot rethrow an empty pointer.
    return std::string(text::crashed) + "\r" +
           (escaped ? failureMessage(failureOf(escaped)) : std::string(text::crashNoException));
}
