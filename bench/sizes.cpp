#include "sizes.h"

#include <windows.h>

#include "pe_imports.h"
#include "win32_failure.h"

namespace {

ProgramSize measureProgram(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) throw win32Failure(GetLastError());
    ProgramSize size;
    size.bytes = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    size.windows7Faults = windows7Faults(path);
    return size;
}

}  // namespace

SizeFigures measureSizes(const BenchPaths& paths)
{
    return SizeFigures{measureProgram(paths.dovra), measureProgram(paths.hotsyncSignal)};
}
