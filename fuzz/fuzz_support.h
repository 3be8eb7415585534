// What the fuzz targets share: a fault ends the run loudly, and the Form parts a target must not
// reach abort it when touched.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>


// libFuzzer keeps the input that led here and reports it as a crash.
[[noreturn]] inline void fuzzFault(const std::string& what)
{
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

// A part a target must not reach ends the run.
struct AbortsTheRun {
    [[noreturn]] static void touched(const char* part) { fuzzFault(std::string(part) + " touched"); }
};
