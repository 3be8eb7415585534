// A fresh, empty folder under the system's temporary folder for one test or one run, removed again
// with all it holds when the object goes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

class TempFolder {
public:
    // Named dovra-PURPOSE-STAMP-N; a name that already exists, left by another process or an
    // earlier crash, is passed over, so the folder is always new.
    explicit TempFolder(const std::string& purpose)
    {
        static std::atomic<unsigned> serial{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("dovra-" + purpose + "-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        } while (!std::filesystem::create_directory(path_));
    }

    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file in the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
