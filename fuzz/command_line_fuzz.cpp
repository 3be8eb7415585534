// Fuzzes the transfers' command lines: arbitrary field texts, choices, boxes and a variable's value
// through the real handlers, and every command file they write read back by cmd's rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "command_file_checker.h"
#include "fuzz_support.h"
#include "rigs.h"
#include "transfers.h"

namespace {

using Handler = void (*)(Form&, int16_t);

constexpr Handler handlers[] = {Backup_Click,  Restore_Click, Update_Click, Sync_Click,  Fetch_Click,
                                Merge_Click,   Install_Click, Delete_Click, List_Click,  Purge_Click};

// An index past the group's end leaves the group with nothing selected, which the window allows.
void choose(MemoryForm& fields, OptionGroup group, FuzzedDataProvider& input)
{
    int index = input.ConsumeIntegralInRange(0, optionCount(group));
    if (index == optionCount(group))
        fields.selectNone(group);
    else
        fields.setSelected(group, index, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TransferRigOf<AbortsTheRun> rig;
    MemoryForm& fields = rig.fields;

    const Handler handler = handlers[input.ConsumeIntegralInRange<std::size_t>(0, std::size(handlers) - 1)];
    choose(fields, OptionGroup::COMR, input);
    fields.setOtherPort(input.ConsumeRandomLengthString(8));
    choose(fields, OptionGroup::SPEED, input);
    fields.setState(CheckBox::ROM, input.ConsumeIntegralInRange<int16_t>(0, 2));
    fields.setState(CheckBox::EXCLUDE, input.ConsumeIntegralInRange<int16_t>(0, 2));
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME})
        fields.setText(field, input.ConsumeRandomLengthString());
    // A variable the fields can name as %F%, holding whatever the input has left.
    rig.shell.environment["F"] = input.ConsumeRemainingBytesAsString();

    handler(rig.form, 0);

    for (const auto& event : rig.shell.events) {
        if (event.kind != ShellEvent::Kind::Write) continue;
        std::string fault = commandFileFault(event.text);
        if (!fault.empty()) fuzzFault(fault + " in: " + event.text);
    }
    return 0;
}
