// Where profile files are read from and written to.
#pragma once

#include <string>

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The whole file; raises Failure when it cannot be opened or read.
    virtual std::string read(const std::string& path) = 0;

    // Replaces the file with content only once all of it is safely on disk: on any failure the
    // old file stays byte for byte and Failure is raised.
    virtual void write(const std::string& path, const std::string& content) = 0;
};
