// Whole Forms for tests and fuzz targets: in-memory fields, fakes, and the parts a case must not
// reach. How a touched part is reported is the user's: a failed test, or a fuzz run's fault.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fake_file_dialog.h"
#include "fake_serial.h"
#include "fake_shell.h"
#include "form.h"
#include "memory_form.h"

// Report is a type with `static void touched(const char* part)`.
template <typename Report>
class UntouchedFileDialogOf : public FileDialog {
public:
    std::optional<std::string> askToOpen(const FileChoice&) override
    {
        return Report::touched("file dialog"), std::nullopt;
    }
    std::optional<std::string> askToSave(const FileChoice&) override
    {
        return Report::touched("file dialog"), std::nullopt;
    }
};

template <typename Report>
class UntouchedProfileStoreOf : public ProfileStore {
public:
    std::vector<std::string> read(const std::string&) override
    {
        return Report::touched("profile store"), std::vector<std::string>();
    }
    void write(const std::string&, const std::string&) override { Report::touched("profile store"); }
};

template <typename Report>
class UntouchedSerialPortOf : public SerialPortControl {
public:
    int16_t CommPort() const override { return Report::touched("serial port"), int16_t{1}; }
    void CommPort(int16_t) override { Report::touched("serial port"); }
    bool PortOpen() const override { return Report::touched("serial port"), false; }
    void PortOpen(bool) override { Report::touched("serial port"); }
};

template <typename Report>
class UntouchedShellOf : public Shell {
public:
    std::optional<std::string> environmentVariable(const std::string&) const override
    {
        return Report::touched("shell"), std::nullopt;
    }
    std::string workingFolder() const override { return Report::touched("shell"), std::string(); }
    std::optional<std::size_t> lengthAsRead(const std::string&) const override
    {
        return Report::touched("shell"), std::nullopt;
    }
    std::string writeCommandFile(const std::string&) override { return Report::touched("shell"), std::string(); }
    TaskId start(const std::string&, const TransferStart&) override { return Report::touched("shell"), TaskId{0}; }
    void activate(TaskId) override { Report::touched("shell"); }
    void release(const std::string&, TaskId) override { Report::touched("shell"); }
    std::optional<std::string> transferRunningOn(int) const override { return Report::touched("shell"), std::nullopt; }
    std::optional<PortHolder> claimPort(int, const std::string&) override
    {
        return Report::touched("shell"), std::nullopt;
    }
    void releasePort(int) noexcept override { Report::touched("shell"); }
};

// For the transfers and the port check: recording fakes; the profile store must stay untouched,
// and so must the file dialog unless the case gives one of its own, as the window's routing does.
template <typename Report, typename Dialog = UntouchedFileDialogOf<Report>>
struct TransferRigOf {
    MemoryForm fields;
    RecordingMsgBox msgBox;
    FakeSerialPort port;
    Dialog dialog;
    FakeShell shell;
    UntouchedProfileStoreOf<Report> store;
    Form form{fields, msgBox, port, dialog, shell, store};
};

// For the profile commands: a fake dialog and a store of the case's choice; the serial port and
// the shell must stay untouched.
template <typename Report>
struct ProfileRigOf {
    explicit ProfileRigOf(ProfileStore& store) : form{fields, msgBox, port, dialog, shell, store} {}

    MemoryForm fields;
    RecordingMsgBox msgBox;
    UntouchedSerialPortOf<Report> port;
    FakeFileDialog dialog;
    UntouchedShellOf<Report> shell;
    Form form;
};
