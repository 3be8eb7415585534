// A serial-port control for tests: records what it was told and fails on demand, like the real one.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "serial_port.h"

class FakeSerialPort : public SerialPortControl {
public:
    // Every later open raises this failure, until opens() is called.
    void failsToOpen(long number) { openFailure_ = number; }
    void opens() { openFailure_.reset(); }

    // The next close raises this failure and leaves the port open.
    void failsToCloseOnce(long number) { closeFailure_ = number; }

    int16_t CommPort() const override { return port_; }
    void CommPort(int16_t port) override
    {
        calls.push_back("CommPort " + std::to_string(port));
        port_ = port;
    }

    bool PortOpen() const override { return open_; }
    void PortOpen(bool open) override
    {
        calls.push_back(open ? "PortOpen true" : "PortOpen false");
        if (open) {
            // Opening a port this control holds open already fails as a busy port does.
            if (open_) throw Failure(comPortInUse, "Port already open");
            raise(openFailure_, "open failed");
        } else {
            raise(std::exchange(closeFailure_, std::nullopt), "close failed");
        }
        open_ = open;
    }

    // "CommPort n", "PortOpen true" and "PortOpen false", in the order they came.
    std::vector<std::string> calls;

private:
    static void raise(const std::optional<long>& number, const char* description)
    {
        if (number) throw Failure(*number, description);
    }

    int16_t port_ = 1;
    bool open_ = false;
    std::optional<long> openFailure_;
    std::optional<long> closeFailure_;
};
