// A whole Form for tests of the profile commands: in-memory fields, a fake dialog, a store of the
// test's choice, and a serial port and shell that fail the test when touched.
#pragma once

#include <gtest/gtest.h>

#include "fake_file_dialog.h"
#include "form.h"
#include "memory_form.h"

class UntouchedSerialPort : public SerialPortControl {
public:
    int16_t CommPort() const override { return touched(), 1; }
    void CommPort(int16_t) override { touched(); }
    bool PortOpen() const override { return touched(), false; }
    void PortOpen(bool) override { touched(); }

private:
    static void touched() { ADD_FAILURE() << "serial port touched"; }
};

class UntouchedShell : public Shell {
public:
    std::string writeCommandFile(const std::string&) override { return touched(), std::string(); }
    TaskId start(const std::string&) override { return touched(), 0; }
    void activate(TaskId) override { touched(); }
    void release(const std::string&, TaskId) override { touched(); }

private:
    static void touched() { ADD_FAILURE() << "shell touched"; }
};

struct ProfileForm {
    explicit ProfileForm(ProfileStore& store) : form{fields, msgBox, port, dialog, shell, store} {}

    MemoryForm fields;
    RecordingMsgBox msgBox;
    UntouchedSerialPort port;
    FakeFileDialog dialog;
    UntouchedShell shell;
    Form form;
};
