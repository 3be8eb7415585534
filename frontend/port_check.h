// The port check: the chosen serial port is opened and closed once before every transfer.
#pragma once

#include "form.h"

// False, after its message, when Other is chosen and its box names no port: what was typed is
// refused before any check of the port.
bool otherPortNamed(Form& form);

// True when the selected port could be opened and closed; otherwise false, after its message.
// Starts with otherPortNamed.
bool chkcom(Form& form);
