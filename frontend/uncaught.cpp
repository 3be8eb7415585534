#include "uncaught.h"

#include <exception>
#include <new>

#include "failure.h"

void runHandler(MsgBox& msgBox, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Failure& failure) {
        msgBox.show(failureMessage(failure));
    } catch (const std::bad_alloc&) {
        // What failed to allocate has been unwound, so the few bytes of the message are there again.
        msgBox.show(failureMessage(ownFailure(outOfMemory)));
    } catch (const std::exception&) {
        msgBox.show(failureMessage(ownFailure(internalError)));
    }
}
