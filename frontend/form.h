// What the front end's logic sees of its window: the field values, the message box and the
// window's invisible components.
#pragma once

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
    FileDialogControl& CommonDialog1;
    Shell& shell;
    ProfileStore& profileStore;
};
