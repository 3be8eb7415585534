// The serial-port control on Win32: opens and closes COMn through the device namespace.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "serial_port.h"

// The names of the serial ports the system has, such as "COM7", as it lists them; none when it
// lists none.
std::vector<std::string> systemSerialPorts();

// The failure number the port check sees for a Win32 error of opening a port. Errors that are not
// "missing" or "in use" keep their own number, except that a code equal to one of those two is
// turned into its HRESULT (negative), so that it can never be taken for them.
long portFailureNumber(DWORD error);

class SerialPortWin32 : public SerialPortControl {
public:
    SerialPortWin32() = default;
    ~SerialPortWin32() override;
    SerialPortWin32(const SerialPortWin32&) = delete;
    SerialPortWin32& operator=(const SerialPortWin32&) = delete;

    int16_t CommPort() const override { return port_; }
    // The number applies at the next open; an open port stays the one it is.
    void CommPort(int16_t port) override { port_ = port; }

    bool PortOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    // Opening an open port keeps it open; closing a closed one does nothing.
    void PortOpen(bool open) override;

private:
    void open();
    void close();

    int16_t port_ = 1;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
