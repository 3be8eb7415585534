// Fuzzes names chosen rather than typed: arbitrary names and variables, written for a field, must
// come back whole both through Dovra's own reading and through the command file read by cmd's and
// the C runtime's rules; only a name with a line break, or one that names a set variable however it
// is written, may be left out.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "chosen_names.h"
#include "cmd_line.h"
#include "command_file_checker.h"
#include "fuzz_support.h"
#include "rigs.h"
#include "transfers.h"

namespace {

using Handler = void (*)(Form&, int16_t);

struct Field {
    TextField field;
    Handler handler;
    bool onePath;
};

constexpr Field fields[] = {{TextField::DBNAME, Fetch_Click, false},
                            {TextField::FNAME, Install_Click, false},
                            {TextField::BDIR, Backup_Click, true}};

std::string printable(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += "[" + name + "]";
    return text;
}

// The names after the flag that the command file hands pilot-xfer, or nothing when none was written.
std::vector<std::string> sent(const TransferRigOf<AbortsTheRun>& rig)
{
    for (const auto& event : rig.shell.events) {
        if (event.kind != ShellEvent::Kind::Write) continue;
        const std::string fault = commandFileFault(event.text);
        if (!fault.empty()) fuzzFault(fault + " in: " + event.text);
        const std::size_t start = event.text.find("\r\n") + 2;
        const std::vector<std::string> arguments =
            runtimeArguments(lineAsRead(event.text.substr(start, event.text.size() - start - 2)));
        return std::vector<std::string>(arguments.begin() + 4, arguments.end());
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TransferRigOf<AbortsTheRun> rig;
    const Field& field = fields[input.ConsumeIntegralInRange<std::size_t>(0, std::size(fields) - 1)];
    rig.shell.environment["OS"] = "Windows_NT";
    rig.shell.environment[input.ConsumeRandomLengthString(6)] = input.ConsumeRandomLengthString(12);
    std::vector<std::string> names;
    const std::size_t count = field.onePath ? 1 : input.ConsumeIntegralInRange<std::size_t>(1, 6);
    for (std::size_t at = 0; at < count; ++at) names.push_back(input.ConsumeRandomLengthString(24));

    const ChosenText chosen = chosenText(rig.form, field.field, names);
    std::vector<std::string> carried;
    std::unordered_set<std::string> seen;
    for (const std::string& name : names)
        if (seen.insert(name).second &&
            std::find(chosen.leftOut.begin(), chosen.leftOut.end(), name) == chosen.leftOut.end())
            carried.push_back(name);
    // Every broken reference names a variable that starts with a quote; only such a variable can
    // make a name with a percent sign one that no text carries.
    const bool quotedVariable = std::any_of(rig.shell.environment.begin(), rig.shell.environment.end(),
                                            [](const auto& variable) { return variable.first.starts_with('"'); });
    for (const std::string& name : chosen.leftOut) {
        const bool breaks = name.empty() || std::any_of(name.begin(), name.end(), breaksLine);
        const bool mayNameIt = quotedVariable && name.find('%') != std::string::npos;
        if (!breaks && !mayNameIt) fuzzFault("left out: [" + name + "] of " + printable(names));
    }
    if (receivedNames(rig.form, field.field, chosen.text) != carried)
        fuzzFault("read back otherwise: " + chosen.text + " for " + printable(carried));
    if (carried.empty()) return 0;
    rig.fields.setText(field.field, chosen.text);
    field.handler(rig.form, 0);
    // A refusal (a line past cmd's limit) writes nothing; whatever is written must carry the names.
    const bool written = std::any_of(rig.shell.events.begin(), rig.shell.events.end(),
                                     [](const ShellEvent& event) { return event.kind == ShellEvent::Kind::Write; });
    if (written && sent(rig) != carried) fuzzFault("sent otherwise: " + chosen.text + " for " + printable(carried));
    return 0;
}
