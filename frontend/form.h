// What the front end's logic sees of its window: the field values, the message box and the
// window's invisible components.
#pragma once

#include <string>

#include "file_dialog.h"
#include "form_fields.h"
#include "msg_box.h"
#include "profile_store.h"
#include "serial_port.h"
#include "shell.h"

struct Form {
    FormFields& fields;
    MsgBox& msgBox;
    SerialPortControl& MSComm1;
    FileDialog& CommonDialog1;
    Shell& shell;
    ProfileStore& profileStore;
    // The current profile: what Open Profile read and Save Profile writes. Set by every confirmed
    // dialog, also when the load or save that follows fails; empty until the first.
    std::string profileName{};
};
