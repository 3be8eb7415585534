#include "port_check.h"

#include <string>

#include "failure.h"
#include "field_rules.h"
#include "messages.h"

namespace {

void probe(SerialPortControl& port, int16_t number)
{
    port.CommPort(number);
    port.PortOpen(true);
    port.PortOpen(false);
}

std::string failureMessage(const FormFields& fields, long number)
{
    const std::string port = "COM" + std::to_string(getcom(fields));
    if (number == comPortDoesNotExist) return port + text::portDoesNotExist;
    if (number == comPortInUse) return port + text::portInUse;
    return text::unhandledError + std::to_string(number);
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

bool chkcom(Form& form)
{
    bool result = false;
    try {
        for (int index = 0; index < optionCount(OptionGroup::COMR); ++index) {
            if (!form.fields.selected(OptionGroup::COMR, index)) continue;
            probe(form.MSComm1, static_cast<int16_t>(index + 1));
            result = true;
        }
    } catch (const Failure& failure) {
        leaveClosed(form.MSComm1);
        form.msgBox.show(failureMessage(form.fields, failure.number()));
        form.fields.focus(OptionGroup::COMR, getcom(form.fields) - 1);
        return false;
    }
    return result;
}
