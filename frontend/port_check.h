// The port check: the chosen serial port is opened and closed once before every transfer.
#pragma once

#include "form.h"

// True when the selected port could be opened and closed; otherwise false, after its message.
bool chkcom(Form& form);
