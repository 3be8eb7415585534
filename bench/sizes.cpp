/*
 * Measures two programs on disk and turns each into a table row that passes or fails. The byte
 * count comes from the file's attributes and the faults from its import tables, and sizeRow then
 * weighs both against a limit in KB.
 */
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
    // Widened before the shift, since a DWORD cannot be shifted by 32 bits. A high half of 1 and a
    // low half of 0 make 4294967296 bytes.
    size.bytes = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    size.windows7Faults = windows7Faults(path);
    return size;
}

}  // namespace

SizeFigures measureSizes(const BenchPaths& paths)
{
    return SizeFigures{measureProgram(paths.dovra), measureProgram(paths.hotsyncSignal)};
}

namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

Row sizeRow(const char* program, const ProgramSize& size, double limitKb)
{
    double kb = static_cast<double>(size.bytes) / 1024.0;
    std::string value = format("%.0f KB", kb);
    if (!size.windows7Faults.empty()) value += "; " + joined(size.windows7Faults);
    // The limit is held against the unrounded size, so 400.3 KB is shown as 400 KB yet misses a
    // limit of 400. A single import fault fails the row at any size.
    return {std::string(program) + " size", value, format("<= %.0f KB, only what Windows 7 has", limitKb),
            kb <= limitKb && size.windows7Faults.empty()};
}

}  // namespace

std::vector<Row> sizesPhase(const BenchRun& run, FailedRounds&)
{
    const SizeFigures sizes = measureSizes(run.paths);
    return {sizeRow("Dovra.exe", sizes.dovra, 400), sizeRow("hotsync-signal.exe", sizes.hotsyncSignal, 100)};
}
