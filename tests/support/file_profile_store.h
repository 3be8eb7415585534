// A profile store over real files through C stdio, for the portable tests of the profile commands.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "failure.h"
#include "profile_store.h"

class FileProfileStore : public ProfileStore {
public:
    // Lines without a byte-order mark as they are: the portable tests hold their texts in the
    // file's own encoding.
    std::vector<std::string> read(const std::string& path) override
    {
        const auto file = open(path, "rb");
        const std::string bytes = readProfileBytes([&file](char* buffer, std::size_t size) {
            const std::size_t got = std::fread(buffer, 1, size, file.get());
            if (std::ferror(file.get())) throw lastError();
            return got;
        });
        return profileLines(bytes, [](const std::string& line) { return line; });
    }

    // Plain truncate-and-write: the tests that need a write to fail use the Win32 store.
    void write(const std::string& path, const std::string& content) override
    {
        auto file = open(path, "wb");
        if (std::fwrite(content.data(), 1, content.size(), file.get()) != content.size()) throw lastError();
        if (std::fclose(file.release()) != 0) throw lastError();
    }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, Closer>;

    static File open(const std::string& path, const char* mode)
    {
        File file(std::fopen(path.c_str(), mode));
        if (!file) throw lastError();
        return file;
    }

    static Failure lastError() { return Failure(errno, std::strerror(errno)); }
};
