// The serial-port control the port check drives: choose a port, open it, close it.
#pragma once

#include <cstdint>

// Failure numbers the port check tells apart.
constexpr long comPortDoesNotExist = 8002;
constexpr long comPortInUse = 8005;

class SerialPortControl {
public:
    virtual ~SerialPortControl() = default;

    virtual int16_t CommPort() const = 0;
    virtual void CommPort(int16_t port) = 0;

    virtual bool PortOpen() const = 0;
    // Opening raises Failure comPortDoesNotExist or comPortInUse, or another number for anything else.
    virtual void PortOpen(bool open) = 0;
};
