// Command lines and the arguments the C runtime makes of them: the checker's splitter is tested
// against this table natively, and the table against the real runtime under Wine.
#pragma once

#include <string>
#include <vector>

struct RuntimeSplitCase {
    std::string line;
    std::vector<std::string> arguments;
};

inline const std::vector<RuntimeSplitCase>& runtimeSplitCases()
{
    static const std::vector<RuntimeSplitCase> cases = {
        {"pilot-xfer -b  C:\\x\t", {"pilot-xfer", "-b", "C:\\x"}},
        {"-b \"C:\\My Backups\"", {"-b", "C:\\My Backups"}},
        {"\"C:\\end\\\\\" next", {"C:\\end\\", "next"}},
        {"a\\\\\\\"b c\\d", {"a\\\"b", "c\\d"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" b", {"", "b"}},
        {"a\\\\b\\ c\\", {"a\\\\b\\", "c\\"}},
        {"\"open to the end", {"open to the end"}},
        {"\\\\\\\\\"x y\"", {"\\\\x y"}},
        {"one\ttwo", {"one", "two"}},
        {"-i \"C:\\Sales %OS% files\\memo.pdb\"", {"-i", "C:\\Sales %OS% files\\memo.pdb"}},
        {"", {}},
    };
    return cases;
}
