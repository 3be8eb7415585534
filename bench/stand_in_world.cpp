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

StandInWorld::StandInWorld(const BenchPaths& paths) : log_(paths.standInLog)
{
    if (!DeleteFileA(log_.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) throw win32Failure(GetLastError());
    std::string path = ansiVariable("PATH");
    if (path.rfind(paths.standInFolder + ";", 0) != 0) setVariable("PATH", paths.standInFolder + ";" + path);
    setVariable("DOVRA_STAND_IN_LOG", log_);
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
