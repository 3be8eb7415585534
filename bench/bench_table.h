// The bench's table as its phases make it: the rows, the rounds that failed, and what a phase is
// given to run.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "bench_paths.h"
#include "failure.h"

struct Row {
    std::string figure;
    std::string value;
    std::string target;
    bool holds;
};

// Up to four numbers into a printf pattern.
inline std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0)
{
    char text[200];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// The rounds of a phase that failed, each named with what failed in it: a round that fails is left
// out of the figures, and the phase goes on with the next.
class FailedRounds {
public:
    // Runs one round; false when it raised, which is then noted under its name.
    template <typename Round>
    bool run(const std::string& name, Round&& round)
    {
        try {
            round();
            return true;
        } catch (const Failure& failure) {
            note(name, "error " + std::to_string(failure.number()) + ": " + failure.what());
        } catch (const std::exception& error) {
            note(name, error.what());
        }
        return false;
    }

    void note(const std::string& name, const std::string& what) { names_.push_back(name + " (" + what + ")"); }

    std::size_t count() const { return names_.size(); }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

// What every phase runs with: the rounds of each timed comparison, the transfers of the soak, and how
// far the full log is filled.
struct BenchRun {
    const BenchPaths& paths;
    int rounds;
    int soakTransfers;
    std::size_t logFillBytes;
    // The driver's own test asks for its rows, not its figures: a phase whose work is made mostly of
    // making files makes fewer.
    bool small = false;
};

// A phase measures and returns its rows; a round that fails goes to `failed`, and a failure it raises
// ends the phase alone.
using PhaseRows = std::vector<Row> (*)(const BenchRun& run, FailedRounds& failed);

struct Phase {
    const char* name;
    PhaseRows rows;
};
