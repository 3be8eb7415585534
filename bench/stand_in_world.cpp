// The stand-in pilot-xfer first on the search path, and the log it leaves one record per start in.
#include "stand_in_world.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "environment.h"
#include "stopwatch.h"
#include "win32_failure.h"

namespace {

void setVariable(const char* name, const std::string& value)
{
    if (!SetEnvironmentVariableA(name, value.c_str())) throw win32Failure(GetLastError());
}

// The log is appended to by whole records, each ended by a line feed, so a size that did not
// change means no record came.
std::uint64_t sizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

// Lines of a backup as pilot-xfer prints them, and the last line.
void printLines(const std::string& file, int count, const std::string& last)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines += "[+][" + std::to_string(i) + "][RAM ] Backing up 'BenchDB" + std::to_string(i) + "', 1234 bytes, 2 KiB...\r\n";
    if (!last.empty()) lines += last + "\r\n";
    const HANDLE out = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) throw win32Failure(GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(out, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(out);
    if (!ok || written != lines.size()) throw win32Failure(ok ? ERROR_WRITE_FAULT : error);
}

StandInWorld::StandInWorld(const BenchPaths& paths, int linesPrinted)
    : log_(paths.standInLog),
      hold_(CreateEventA(nullptr, TRUE, TRUE, ("DovraBenchStandInHold-" + std::to_string(GetCurrentProcessId())).c_str()),
            &CloseHandle)
{
    if (!hold_) throw win32Failure(GetLastError());
    if (!DeleteFileA(log_.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) throw win32Failure(GetLastError());
    std::string path = ansiVariable("PATH");
    if (path.rfind(paths.standInFolder + ";", 0) != 0) setVariable("PATH", paths.standInFolder + ";" + path);
    setVariable("DOVRA_STAND_IN_LOG", log_);
    setVariable("DOVRA_STAND_IN_HOLD", "DovraBenchStandInHold-" + std::to_string(GetCurrentProcessId()));
    print(linesPrinted);
    setVariable("DOVRA_STAND_IN_OUTPUT", output());
}

void StandInWorld::print(int lines, const std::string& last) const
{
    printLines(output(), lines, last);
}

std::vector<StandInRecord> StandInWorld::records() const
{
    return readStandInLog(log_);
}

bool StandInWorld::waitForRecords(std::size_t wanted, unsigned timeoutMs) const
{
    Stopwatch waited;
    std::uint64_t seen = sizeOf(log_);
    if (records().size() >= wanted) return true;
    while (waited.milliseconds() < timeoutMs) {
        Sleep(1);
        std::uint64_t size = sizeOf(log_);
        if (size != seen && records().size() >= wanted) return true;
        seen = size;
    }
    return records().size() >= wanted;
}
