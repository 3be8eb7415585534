#include "device_names.h"

#include <algorithm>
#include <array>
#include <string>

#include "failure.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string canonical(std::string_view path)
{
    std::string out(path);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return isSeparator(c) ? '\\' : upper(c); });
    return out;
}

bool isDriveLetter(char c) { return c >= 'A' && c <= 'Z'; }

// What stays after \\?\ opens a plain disk path when a drive or UNC\ follows; any other is an object
// of the device namespace.
bool plainAfterVerbatimPrefix(std::string_view rest)
{
    return (rest.size() >= 3 && isDriveLetter(rest[0]) && rest[1] == ':' && rest[2] == '\\') ||
           rest.substr(0, 4) == "UNC\\";
}

// \\host\pipe\... and \\host\mailslot\... are reached through the network redirector as a pipe or
// a mailslot, on this machine too (\\localhost, \\127.0.0.1). `afterSlashes` is what follows the two
// backslashes, or the \\?\UNC\ that stands for them.
bool namesPipeShare(std::string_view afterSlashes)
{
    const std::size_t hostEnd = afterSlashes.find('\\');
    if (hostEnd == std::string_view::npos) return false;
    const std::string_view share =
        afterSlashes.substr(hostEnd + 1, afterSlashes.find('\\', hostEnd + 1) - hostEnd - 1);
    return share == "PIPE" || share == "MAILSLOT";
}

bool inDeviceNamespace(std::string_view path)
{
    if (path.substr(0, 4) == "\\\\.\\" || path.substr(0, 4) == "\\??\\") return true;
    if (path.substr(0, 8) == "\\\\?\\UNC\\") return namesPipeShare(path.substr(8));
    if (path.substr(0, 4) == "\\\\?\\") return !plainAfterVerbatimPrefix(path.substr(4));
    return path.substr(0, 2) == "\\\\" && namesPipeShare(path.substr(2));
}

// The digits Windows reads after COM and LPT: 1 to 9, and the superscripts ¹ ² ³ in UTF-8.
bool isPortDigit(std::string_view digit)
{
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
}

constexpr std::array<std::string_view, 6> plainDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

bool isDeviceBase(std::string_view base)
{
    if (std::find(plainDevices.begin(), plainDevices.end(), base) != plainDevices.end()) return true;
    return base.size() > 3 && (base.substr(0, 3) == "COM" || base.substr(0, 3) == "LPT") && isPortDigit(base.substr(3));
}

// The bytes of the UTF-8 character that starts the text: 1 to 4.
std::size_t firstCharacterSize(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The last part of the path, without a drive that opens a relative one (C:COM1). The system takes
// any one character before a colon for such a drive, a digit or a bracket too (1:NUL, [:COM1); a
// character beyond the Basic Multilingual Plane is two in its UTF-16 and makes no drive.
std::string_view lastComponent(std::string_view path)
{
    const std::size_t separator = path.find_last_of('\\');
    if (separator != std::string_view::npos) return path.substr(separator + 1);
    if (path.empty()) return path;
    const std::size_t drive = firstCharacterSize(path);
    if (drive < 4 && path.size() > drive && path[drive] == ':') return path.substr(drive + 1);
    return path;
}

// The system reads the device's name up to the first dot or colon, and drops the blanks before it.
std::string_view baseName(std::string_view component)
{
    std::string_view base = component.substr(0, component.find_first_of(".:"));
    const std::size_t lastOther = base.find_last_not_of(' ');
    return lastOther == std::string_view::npos ? std::string_view() : base.substr(0, lastOther + 1);
}

}  // namespace

bool namesDevice(std::string_view path)
{
    const std::string name = canonical(path);
    return inDeviceNamespace(name) || isDeviceBase(baseName(lastComponent(name)));
}

void refuseDevice(std::string_view path)
{
    if (namesDevice(path)) throw ownFailure(notDiskFile);
}
