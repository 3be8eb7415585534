// The fuzz checker's splitter and Dovra's own, each checked against what the real C runtime gives a
// program for the same command line: the stand-in pilot-xfer writes down its argv.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_file_checker.h"
#include "command_line.h"
#include "runtime_split_cases.h"
#include "stand_in_log.h"
#include "temp_folder.h"

namespace {

// The stand-in's own argv after its name, for the arguments given after its quoted name.
std::vector<std::string> runtimeSplit(const std::string& arguments, const std::string& log)
{
    const std::string program = standInFolder() + "\\pilot-xfer.exe";
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    SetEnvironmentVariableA("DOVRA_STAND_IN_LOG", log.c_str());
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &started))
        throw std::runtime_error("the stand-in did not start: error " + std::to_string(GetLastError()));
    const DWORD waited = WaitForSingleObject(started.hProcess, 30000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    if (waited != WAIT_OBJECT_0) throw std::runtime_error("the stand-in did not end");
    const std::vector<StandInRecord> records = readStandInLog(log);
    if (records.size() != 1) throw std::runtime_error("the stand-in left " + std::to_string(records.size()) + " records");
    return records.front().argv;
}

TEST(RuntimeSplit, BothSplittersAgreeWithTheCRuntime)
{
    const TempFolder folder("runtime-split");
    int run = 0;
    for (const auto& c : runtimeSplitCases()) {
        const std::vector<std::string> real = runtimeSplit(c.line, folder.file("log" + std::to_string(run++)));
        EXPECT_EQ(real, c.arguments) << "the table, for: " << c.line;
        EXPECT_EQ(runtimeArguments(c.line), real) << "the fuzz checker, for: " << c.line;
        EXPECT_EQ(commandArguments("\"C:\\My Tools\\Dovra.exe\" " + c.line), real) << "Dovra, for: " << c.line;
    }
}

}  // namespace
