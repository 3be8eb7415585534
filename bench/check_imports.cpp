// check-imports: tells, for each executable named, what in its imports a bare Windows 7 lacks.
//   usage: check-imports FILE...   One line a fault, "NAME: fault"; status 1 when there is any,
//   2 when a file cannot be read as a PE image.
#include <cstdio>
#include <string>

#include "failure.h"
#include "pe_imports.h"

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string name = path.substr(path.find_last_of("\\/") + 1);
        try {
            for (const std::string& fault : windows7Faults(path)) {
                std::printf("%s: %s\n", name.c_str(), fault.c_str());
                status = 1;
            }
        } catch (const Failure& failure) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.description().c_str());
            return 2;
        }
    }
    return status;
}
