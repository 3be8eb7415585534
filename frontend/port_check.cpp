#include "port_check.h"

#include <string>

#include "failure.h"
#include "field_rules.h"
#include "message_format.h"
#include "messages.h"

namespace {

void probe(SerialPortControl& port, int16_t number)
{
    port.CommPort(number);
    port.PortOpen(true);
    port.PortOpen(false);
}

// Other's port comes from its box, which the check has found to name one.
int16_t portOfOption(const FormFields& fields, int index)
{
    return index == otherPortIndex ? *otherPortNumber(fields) : static_cast<int16_t>(index + 1);
}

std::string failureMessage(const FormFields& fields, long number)
{
    const std::string port = portCaption(getcom(fields));
    if (number == comPortDoesNotExist) return fill(text::portDoesNotExist, {{"port", port}});
    if (number == comPortInUse) return fill(text::portInUse, {{"port", port}});
    return fill(text::unhandledError, {{"number", std::to_string(number)}});
}

// A close that failed may have left the port open, and pilot-xfer could not open it then. The user
// has already been told of the first failure; a second one from this close would tell nothing new.
void leaveClosed(SerialPortControl& port)
{
    try {
        if (port.PortOpen()) port.PortOpen(false);
    } catch (const Failure&) {
    }
}

}  // namespace

bool otherPortNamed(Form& form)
{
    if (!form.fields.selected(OptionGroup::COMR, otherPortIndex) || otherPortNumber(form.fields)) return true;
    form.msgBox.show(text::otherPortMissing);
    form.fields.focus(OptionGroup::COMR, otherPortIndex);
    return false;
}

bool chkcom(Form& form)
{
    if (!otherPortNamed(form)) return false;
    bool result = false;
    try {
        for (int index = 0; index < optionCount(OptionGroup::COMR); ++index) {
            if (!form.fields.selected(OptionGroup::COMR, index)) continue;
            probe(form.MSComm1, portOfOption(form.fields, index));
            result = true;
        }
    } catch (const Failure& failure) {
        leaveClosed(form.MSComm1);
        form.msgBox.show(failureMessage(form.fields, failure.number()));
        form.fields.focus(OptionGroup::COMR, chosenPortOption(form.fields));
        return false;
    }
    return result;
}
