// dovra-bench: measures Dovra against the floors that a bare and a themed Win32 window set and
// prints the figures, each with its target, as a Markdown table: its head at once, and each phase's
// rows as soon as that phase has ended, on stdout and in the table file when one is named. Progress
// goes to stderr. A round that fails is left out of its phase's figures and named in a row of its
// own; a phase that fails says so in a row, and the next one runs.
//   usage: dovra-bench [--pairs N] [--soak N] [--only PHASE] [--log-fill KB] [--table FILE] [--small yes]
//          dovra-bench --phases
//          (defaults: 20 pairs, 1000 transfers, every phase, the log filled to its bound; --phases
//          lists the phases, one a line; --small yes makes fewer files where making them is most of
//          a phase, for the driver's own test, which reads its rows, not its figures)
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "bench_table.h"
#include "choosing.h"
#include "console_memory.h"
#include "end_spread.h"
#include "failure.h"
#include "folder_reading.h"
#include "latency.h"
#include "log_copy.h"
#include "log_size.h"
#include "progress_cost.h"
#include "sizes.h"
#include "soak.h"
#include "startup.h"
#include "transfer_log.h"

namespace {

// The phases in the order they run, one row each: the name that --only takes and the table's first
// column shows, and the function that measures it and makes its rows.
constexpr Phase phases[] = {
    {"startup", startupPhase},
    {"latency", latencyPhase},
    {"log", logPhase},
    {"copy", copyPhase},
    {"folder", folderPhase},
    {"ends", endSpreadPhase},
    {"sizes", sizesPhase},
    {"soak", soakPhase},
    {"console", consolePhase},
    {"progress", progressPhase},
    {"choosing", choosingPhase},
};

struct Options {
    int pairs = 20;
    int soakTransfers = 1000;
    std::size_t logFillBytes = sessionLogBound;
    // Empty for every phase.
    std::string only;
    std::string tableFile;
    bool small = false;
    bool listPhases = false;

    bool runs(const Phase& phase) const { return only.empty() || only == phase.name; }
};

bool isPhase(const char* name)
{
    return std::any_of(std::begin(phases), std::end(phases),
                       [&](const Phase& phase) { return std::strcmp(phase.name, name) == 0; });
}

Options parse(int argc, char** argv)
{
    Options options;
    if (argc == 2 && std::strcmp(argv[1], "--phases") == 0) {
        options.listPhases = true;
        return options;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* option = argv[i];
        const char* text = argv[i + 1];
        const int value = std::atoi(text);
        if (std::strcmp(option, "--only") == 0 && isPhase(text))
            options.only = text;
        else if (std::strcmp(option, "--pairs") == 0 && value > 0)
            options.pairs = value;
        else if (std::strcmp(option, "--soak") == 0 && value >= 2)
            options.soakTransfers = value;
        else if (std::strcmp(option, "--log-fill") == 0 && value > 0)
            options.logFillBytes = static_cast<std::size_t>(value) * 1024;
        else if (std::strcmp(option, "--table") == 0)
            options.tableFile = text;
        else if (std::strcmp(option, "--small") == 0 && std::strcmp(text, "yes") == 0)
            options.small = true;
        else
            throw Failure(ERROR_INVALID_PARAMETER, std::string("unknown option or bad value: ") + option);
    }
    if (argc % 2 == 0) throw Failure(ERROR_INVALID_PARAMETER, std::string("no value for ") + argv[argc - 1]);
    return options;
}

// Markdown's cell: a bar inside would end it.
std::string cell(std::string text)
{
    std::replace(text.begin(), text.end(), '|', '/');
    return text;
}

// Stdout and the table file, each flushed at every write, so that what is written survives a run
// that ends early.
class Table {
public:
    explicit Table(const std::string& file)
    {
        if (file.empty()) return;
        file_.reset(std::fopen(file.c_str(), "wb"));
        if (!file_) throw Failure(ERROR_OPEN_FAILED, "the table file cannot be written: " + file);
    }

    void write(const std::string& text)
    {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        if (!file_) return;
        std::fputs(text.c_str(), file_.get());
        std::fflush(file_.get());
    }

    void head() { write("| Phase | Figure | Value | Target | Holds |\n| --- | --- | --- | --- | --- |\n"); }

    // A row without a target is a note, and holds nothing.
    void row(const char* phase, const Row& row)
    {
        const char* holds = row.target.empty() ? "" : row.holds ? "yes" : "**no**";
        write("| " + std::string(phase) + " | " + cell(row.figure) + " | " + cell(row.value) + " | " +
              cell(row.target) + " | " + holds + " |\n");
    }

private:
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file_{nullptr, &std::fclose};
};

std::string failureText(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const Failure*>(&error))
        return "error " + std::to_string(failure->number()) + ": " + failure->what();
    return error.what();
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : "; ") + name;
    return text;
}

// The phase's rows, then its failed rounds when there were any; false when it failed or any of its
// rounds did.
bool runPhase(const Phase& phase, const BenchRun& run, Table& table)
{
    FailedRounds failed;
    bool ran = true;
    try {
        for (const Row& row : phase.rows(run, failed)) table.row(phase.name, row);
    } catch (const std::exception& error) {
        table.row(phase.name, {"The phase", "ended early: " + failureText(error), "runs to its end", false});
        ran = false;
    }
    if (failed.count() > 0)
        table.row(phase.name, {"Failed rounds", format("%.0f: ", static_cast<double>(failed.count())) +
                                                    joined(failed.names()),
                               "none", false});
    return ran && failed.count() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        // The bytes printed are the table file's: no CR added before each line feed.
        _setmode(_fileno(stdout), _O_BINARY);
        const Options options = parse(argc, argv);
        if (options.listPhases) {
            for (const Phase& phase : phases) std::printf("%s\n", phase.name);
            return 0;
        }
        const BenchPaths paths = locateBenchPaths();
        const BenchRun run{paths, options.pairs, options.soakTransfers, options.logFillBytes, options.small};
        Table table(options.tableFile);
        table.head();
        bool allRan = true;
        for (const Phase& phase : phases)
            if (options.runs(phase)) allRan = runPhase(phase, run, table) && allRan;
        return allRan ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dovra-bench: %s\n", failureText(error).c_str());
        return 2;
    }
}
