// The three choosers for tests: each confirms what the case gives it or cancels, and records what
// it was offered.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "choosers.h"

class FakeChoosers : public Choosers {
public:
    bool folderExists(const std::string& path) const override { return folders.count(path) > 0; }

    std::optional<std::string> askForFolder(const std::string& startIn) override
    {
        startedIn.push_back(startIn);
        return folder;
    }
    std::optional<std::vector<std::string>> askForFiles(const FileChoice& choice, const std::string& startIn) override
    {
        startedIn.push_back(startIn);
        fileChoices.push_back(choice);
        return files;
    }
    std::optional<std::vector<std::size_t>> askForDatabases(const DatabaseChoice& choice) override
    {
        databaseChoices.push_back(choice);
        return databases;
    }

    // The folders that exist.
    std::set<std::string> folders;
    // The answers; nothing cancels.
    std::optional<std::string> folder;
    std::optional<std::vector<std::string>> files;
    std::optional<std::vector<std::size_t>> databases;

    std::vector<std::string> startedIn;
    std::vector<FileChoice> fileChoices;
    std::vector<DatabaseChoice> databaseChoices;
};
