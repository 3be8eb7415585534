#include "serial_port_win32.h"

#include <memory>
#include <string>
#include <type_traits>

#include "code_page.h"
#include "win32_failure.h"

namespace {

// Plain "COMn" names only COM1 to COM9; the device namespace names every port.
std::wstring deviceName(int16_t port)
{
    return L"\\\\.\\COM" + widen(std::to_string(port));
}

// A name can open without a serial port behind it (Wine opens a port mapped to a missing device);
// asking for the line settings tells a real port from that.
bool answersAsSerialPort(HANDLE handle)
{
    DCB settings{};
    settings.DCBlength = sizeof settings;
    return GetCommState(handle, &settings) != FALSE;
}

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

void check(LSTATUS status)
{
    if (status != ERROR_SUCCESS) throw win32Failure(static_cast<DWORD>(status));
}

}  // namespace

// Each port's value under SERIALCOMM is its name; the value names are the drivers' own.
std::vector<std::string> systemSerialPorts()
{
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                                         &opened);
    // The system makes the key with its first port.
    if (status == ERROR_FILE_NOT_FOUND) return {};
    check(status);
    const Key key(opened);
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD largestData = 0;
    check(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                           &largestData, nullptr, nullptr));
    std::vector<std::string> names;
    std::wstring name(longestName + 1, L'\0');
    std::wstring data(largestData / sizeof(wchar_t) + 1, L'\0');
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS got = RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &size);
        // A port that went meanwhile shortens the list.
        if (got == ERROR_NO_MORE_ITEMS) break;
        check(got);
        // The data need not end in a null.
        if (type == REG_SZ) names.push_back(narrow({data.data(), wcsnlen(data.data(), size / sizeof(wchar_t))}));
    }
    return names;
}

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
