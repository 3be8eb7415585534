#include "serial_port_win32.h"

#include <string>

#include "win32_failure.h"

namespace {

// Plain "COMn" names only COM1 to COM9; the device namespace names every port.
std::wstring deviceName(int16_t port)
{
    return L"\\\\.\\COM" + std::to_wstring(port);
}

// A name can open without a serial port behind it (Wine opens a port mapped to a missing device);
// asking for the line settings tells a real port from that.
bool answersAsSerialPort(HANDLE handle)
{
    DCB settings{};
    settings.DCBlength = sizeof settings;
    return GetCommState(handle, &settings) != FALSE;
}

}  // namespace

long portFailureNumber(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return comPortDoesNotExist;
    // Windows refuses a second open of a port with access denied; Wine's answer to a tty held
    // exclusively by another program is a lock violation.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return comPortInUse;
    default:
        const long number = static_cast<long>(error);
        if (number == comPortDoesNotExist || number == comPortInUse) return HRESULT_FROM_WIN32(error);
        return number;
    }
}

// A port left open is closed without a report: there is no one left to tell.
SerialPortWin32::~SerialPortWin32()
{
    if (PortOpen()) CloseHandle(handle_);
}

void SerialPortWin32::PortOpen(bool open)
{
    if (open)
        this->open();
    else
        close();
}

void SerialPortWin32::open()
{
    if (PortOpen()) return;
    const std::wstring name = deviceName(port_);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw Failure(portFailureNumber(error), win32ErrorText(error));
    }
    if (!answersAsSerialPort(handle)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        throw Failure(comPortDoesNotExist, win32ErrorText(error));
    }
    handle_ = handle;
}

void SerialPortWin32::close()
{
    if (!PortOpen()) return;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) throw win32Failure(GetLastError());
}
