// Where the measured programs live: found from the driver's own place in the build tree.
#include "bench_paths.h"

#include <windows.h>

#include <initializer_list>

#include "win32_failure.h"

namespace {

// Cuts the path before its last backslash: "C:\build\bench\dovra-bench.exe" gives
// "C:\build\bench". A path with no backslash comes back whole.
std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\'));
}

std::string ownPath()
{
    char buffer[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A result as long as the buffer means the path was cut short, so it is refused like a failure
    // rather than used as a wrong path.
    if (length == 0 || length == MAX_PATH) throw win32Failure(length ? ERROR_INSUFFICIENT_BUFFER : GetLastError());
    return std::string(buffer, length);
}

void makeFolder(const std::string& path)
{
    // A folder left by an earlier run is accepted, along with whatever it holds.
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw win32Failure(GetLastError());
}

}  // namespace

BenchPaths locateBenchPaths()
{
    BenchPaths paths;
    // The inner call takes off the program's name, the outer one its folder, which leaves the
    // build root.
    paths.buildRoot = folderOf(folderOf(ownPath()));
    paths.driver = paths.buildRoot + "\\bench\\dovra-bench.exe";
    paths.dovra = paths.buildRoot + "\\bin\\Dovra.exe";
    paths.hotsyncSignal = paths.buildRoot + "\\bin\\hotsync-signal.exe";
    paths.bareWindow = paths.buildRoot + "\\bench\\bare-window.exe";
    paths.themedWindow = paths.buildRoot + "\\bench\\themed-window.exe";
    paths.endFloor = paths.buildRoot + "\\bench\\end-floor.exe";
    paths.standInFolder = paths.buildRoot + "\\stand-in";
    std::string scratch = paths.buildRoot + "\\bench-work";
    paths.windowFolder = scratch + "\\window";
    paths.directFolder = scratch + "\\direct";
    paths.standInLog = scratch + "\\stand-in.log";
    // The scratch folder comes first: CreateDirectoryA makes only the last folder of a path, so
    // the two inside it need it.
    for (const auto& folder : {scratch, paths.windowFolder, paths.directFolder}) makeFolder(folder);
    return paths;
}

bool fileExists(const std::string& path)
{
    // True for a folder as well as for a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
