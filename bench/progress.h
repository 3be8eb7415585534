// A long measurement says on stderr what it is doing: a line when a phase starts, one each time
// another tenth of it is done, and one when it ends, so that a run of minutes shows it is alive
// while the table waits for the end on stdout.
#pragma once

#include <cstdio>

#include "stopwatch.h"

class Progress {
public:
    Progress(const char* phase, int total, const char* unit) : phase_(phase), total_(total), unit_(unit)
    {
        std::fprintf(stderr, "%s: %d %s ...\n", phase_, total_, unit_);
        std::fflush(stderr);
    }

    // Call after each unit; says so at every tenth and at the last.
    void done(int count)
    {
        const int tenth = total_ >= 10 ? total_ / 10 : 1;
        if (count % tenth != 0 && count != total_) return;
        std::fprintf(stderr, "%s: %d of %d %s done (%.0f s)\n", phase_, count, total_, unit_,
                     clock_.milliseconds() / 1000.0);
        std::fflush(stderr);
    }

private:
    const char* phase_;
    int total_;
    const char* unit_;
    Stopwatch clock_;
};
