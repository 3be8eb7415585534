// Where the measured programs live: found from the driver's own place in the build tree, so that
// no machine path is compiled in.
#pragma once

#include <string>

struct BenchPaths {
    std::string buildRoot;
    // The driver itself, dovra-bench.exe.
    std::string driver;
    std::string dovra;
    std::string hotsyncSignal;
    std::string bareWindow;
    std::string themedWindow;
    std::string endFloor;
    std::string standInFolder;
    // Scratch folders of the measurements: Dovra's working directory, the one the command file is
    // started from directly, and the stand-in's log.
    std::string windowFolder;
    std::string directFolder;
    std::string standInLog;
};

// The driver sits in <build>/bench. Creates the scratch folders. Raises Failure.
BenchPaths locateBenchPaths();

bool fileExists(const std::string& path);
