// What the fuzz targets share: a fault ends the run loudly, and the Form parts a target must not
// reach abort it when touched.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_dialog.h"
#include "profile_store.h"
#include "serial_port.h"
#include "shell.h"

// libFuzzer keeps the input that led here and reports it as a crash.
[[noreturn]] inline void fuzzFault(const std::string& what)
{
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

class UntouchedFileDialog : public FileDialogControl {
public:
    void CancelError(bool) override { fuzzFault("file dialog touched"); }
    void Filter(const std::string&) override { fuzzFault("file dialog touched"); }
    void FilterIndex(int) override { fuzzFault("file dialog touched"); }
    void ShowOpen() override { fuzzFault("file dialog touched"); }
    void ShowSave() override { fuzzFault("file dialog touched"); }
    std::string FileName() const override { fuzzFault("file dialog touched"); }
};

class UntouchedProfileStore : public ProfileStore {
public:
    std::string read(const std::string&) override { fuzzFault("profile store touched"); }
    void write(const std::string&, const std::string&) override { fuzzFault("profile store touched"); }
};

class UntouchedSerialPort : public SerialPortControl {
public:
    int16_t CommPort() const override { fuzzFault("serial port touched"); }
    void CommPort(int16_t) override { fuzzFault("serial port touched"); }
    bool PortOpen() const override { fuzzFault("serial port touched"); }
    void PortOpen(bool) override { fuzzFault("serial port touched"); }
};

class UntouchedShell : public Shell {
public:
    std::string writeCommandFile(const std::string&) override { fuzzFault("shell touched"); }
    TaskId start(const std::string&) override { fuzzFault("shell touched"); }
    void activate(TaskId) override { fuzzFault("shell touched"); }
    void release(const std::string&, TaskId) override { fuzzFault("shell touched"); }
};
