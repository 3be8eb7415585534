// The process's current directory moved to a folder for as long as a test needs, and back after.
#pragma once

#include <filesystem>
#include <system_error>

class InFolder {
public:
    // Raises when the folder cannot be entered, so that no case runs in the wrong one.
    explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }

    ~InFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};
