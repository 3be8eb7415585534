#include "failure.h"

#include "messages.h"

Failure ownFailure(long number)
{
    switch (number) {
    case inputPastEndOfFile: return Failure(number, text::inputPastEndOfFile);
    case invalidPropertyValue: return Failure(number, text::invalidPropertyValue);
    case dialogCancelled: return Failure(number, text::dialogCancelled);
    }
    return Failure(number, "Error " + std::to_string(number));
}
