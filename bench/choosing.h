// The window thread's stalls while names are chosen: the first completion in a folder of many
// files, and the chooser of databases reopened with many names already chosen.
#pragma once

#include <string>
#include <vector>

struct ChoosingRow {
    std::string figure;
    std::string value;
    std::string target;
    bool holds;
};

// Each figure the median of `rounds`, taken in this process on a window of Dovra's own.
std::vector<ChoosingRow> measureChoosing(int rounds);
