// A whole Form for tests of the transfers and the port check: in-memory fields, recording fakes, and
// a file dialog and profile store that fail the test when touched.
#pragma once

#include <gtest/gtest.h>

#include "fake_serial.h"
#include "fake_shell.h"
#include "form.h"
#include "memory_form.h"

class UntouchedFileDialog : public FileDialogControl {
public:
    void CancelError(bool) override { ADD_FAILURE() << "file dialog touched"; }
    void Filter(const std::string&) override { ADD_FAILURE() << "file dialog touched"; }
    void FilterIndex(int) override { ADD_FAILURE() << "file dialog touched"; }
    void ShowOpen() override { ADD_FAILURE() << "file dialog touched"; }
    void ShowSave() override { ADD_FAILURE() << "file dialog touched"; }
    std::string FileName() const override
    {
        ADD_FAILURE() << "file dialog touched";
        return {};
    }
};

class UntouchedProfileStore : public ProfileStore {
public:
    std::string read(const std::string&) override
    {
        ADD_FAILURE() << "profile store touched";
        return {};
    }
    void write(const std::string&, const std::string&) override { ADD_FAILURE() << "profile store touched"; }
};

struct FormRig {
    MemoryForm fields;
    RecordingMsgBox msgBox;
    FakeSerialPort port;
    UntouchedFileDialog dialog;
    FakeShell shell;
    UntouchedProfileStore store;
    Form form{fields, msgBox, port, dialog, shell, store};
};
