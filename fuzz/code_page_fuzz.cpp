// Fuzzes the transfers and the profiles through the Win32 layer's code-page conversions, built
// against the model of four code-page pairs: texts in the ANSI and OEM code pages, every command
// file read back as cmd and the C runtime read it, every profile saved and loaded again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cmd_line.h"
#include "code_page.h"
#include "code_page_model.h"
#include "command_file_checker.h"
#include "fuzz_support.h"
#include "messages.h"
#include "profile_encoding.h"
#include "profiles.h"
#include "rigs.h"
#include "transfers.h"

namespace {

// The shell's conversions as the Win32 shell makes them; the file itself is only recorded.
class CodePageShell : public FakeShell {
public:
    std::optional<std::size_t> lengthAsRead(const std::string& text) const override
    {
        const auto bytes = batchLineBytes(text);
        if (!bytes) return std::nullopt;
        return bytes->size();
    }
};

// Profiles in memory, encoded as the Win32 store encodes them.
class CodePageProfileStore : public ProfileStore {
public:
    std::vector<std::string> read(const std::string& path) override
    {
        const auto file = files.find(path);
        if (file == files.end()) throw Failure(53, "File not found");
        return profileFromBytes(file->second);
    }
    void write(const std::string& path, const std::string& content) override { files[path] = ansiProfile(content); }

    std::map<std::string, std::string> files;
};

template <typename Shell, typename Store>
struct Rig {
    MemoryForm fields;
    RecordingMsgBox msgBox;
    FakeSerialPort port;
    FakeFileDialog dialog;
    Shell shell;
    Store store;
    Form form{fields, msgBox, port, dialog, shell, store};
};

using Handler = void (*)(Form&, int16_t);

struct Button {
    Handler handler;
    bool onePath;  // its field, the directory, names one path
};

constexpr Button buttons[] = {
    {Backup_Click, true}, {Restore_Click, true},  {Update_Click, true},  {Sync_Click, true},  {Fetch_Click, false},
    {Merge_Click, false}, {Install_Click, false}, {Delete_Click, false}, {List_Click, false}, {Purge_Click, false},
};

// Text a user of the code pages can type: bytes of the ANSI or of the OEM code page, decoded; the
// OEM's own characters are those the ANSI code page may lack.
std::string typedText(FuzzedDataProvider& input)
{
    const UINT codePage = input.ConsumeBool() ? CP_ACP : CP_OEMCP;
    const std::string bytes = input.ConsumeRandomLengthString(64);
    return bytes.empty() ? bytes : fromCodePage(codePage, bytes);
}

void choose(MemoryForm& fields, OptionGroup group, FuzzedDataProvider& input)
{
    fields.setSelected(group, input.ConsumeIntegralInRange(0, optionCount(group) - 1), true);
}

// The bytes of line 2 end where the line does: walked by characters, the last takes no CR.
bool cutsADoubleByteCharacter(const std::string& line)
{
    std::size_t at = 0;
    while (at < line.size()) at += isLeadByte(CP_OEMCP, static_cast<unsigned char>(line[at])) ? 2 : 1;
    return at != line.size();
}

bool holdsQuote(const std::string& text) { return text.find('"') != std::string::npos; }

// The directory and the exclude list's name each reach pilot-xfer as one argument; a text with a
// double quote of its own is passed as typed, and its quoting is the user's.
void checkArguments(const std::string& received, const Button& button, bool quoteTyped)
{
    const auto arguments = runtimeArguments(received);
    if (arguments.size() < 4 || arguments[0] != "pilot-xfer") fuzzFault("pilot-xfer received: " + received);
    if (!button.onePath || quoteTyped) return;
    const bool excluded = arguments[3] == "-e";
    if (arguments.size() != (excluded ? 7u : 5u))
        fuzzFault("the directory or the exclude list's name is not one argument: " + received);
}

void checkCommandFile(const std::string& content, const TransferStart& start, const Button& button, bool quoteTyped)
{
    const std::string fault = commandFileFault(content);
    if (!fault.empty()) fuzzFault(fault + " in: " + content);
    const auto oem = toCodePage(CP_OEMCP, content);
    if (!oem) fuzzFault("a command file the OEM code page cannot hold: " + content);
    if (fromCodePage(CP_OEMCP, *oem) != content) fuzzFault("the OEM bytes decode to another text: " + content);
    const std::size_t lineTwoStart = oem->find("\r\n") + 2;
    const std::string lineTwo = oem->substr(lineTwoStart, oem->size() - 2 - lineTwoStart);
    if (lineTwo.size() > longestCommandLine) fuzzFault("line 2 holds " + std::to_string(lineTwo.size()) + " bytes");
    if (cutsADoubleByteCharacter(lineTwo)) fuzzFault("line 2 ends inside a double-byte character: " + content);

    const std::string read = lineAsRead(fromCodePage(CP_OEMCP, lineTwo));
    if (read != start.commandLine)
        fuzzFault("cmd reads \"" + read + "\" where \"" + start.commandLine + "\" was meant");
    const auto ansi = toCodePage(CP_ACP, read);
    if (!ansi || fromCodePage(CP_ACP, *ansi) != read) fuzzFault("pilot-xfer cannot receive in ANSI: " + read);
    checkArguments(read, button, quoteTyped);
}

void fuzzTransfer(FuzzedDataProvider& input)
{
    Rig<CodePageShell, UntouchedProfileStoreOf<AbortsTheRun>> rig;
    const Button& button = buttons[input.ConsumeIntegralInRange<std::size_t>(0, std::size(buttons) - 1)];
    choose(rig.fields, OptionGroup::COMR, input);
    choose(rig.fields, OptionGroup::SPEED, input);
    rig.fields.setState(CheckBox::ROM, input.ConsumeIntegralInRange<int16_t>(0, 1));
    rig.fields.setState(CheckBox::EXCLUDE, input.ConsumeIntegralInRange<int16_t>(0, 1));
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME})
        rig.fields.setText(field, typedText(input));
    // A variable the fields can name as %F%; a long one reaches the line's limit.
    const std::string value = typedText(input);
    rig.shell.environment["F"] = value + std::string(input.ConsumeIntegralInRange<std::size_t>(0, 9000), 'v');
    const bool quoteTyped = holdsQuote(rig.fields.text(TextField::BDIR)) ||
                            holdsQuote(rig.fields.text(TextField::FNAME)) || holdsQuote(value);

    button.handler(rig.form, 0);

    std::size_t started = 0;
    for (const auto& event : rig.shell.events) {
        if (event.kind != ShellEvent::Kind::Write) continue;
        if (started >= rig.shell.starts.size()) fuzzFault("a command file was written and not started");
        checkCommandFile(event.text, rig.shell.starts[started++], button, quoteTyped);
    }
}

bool holdsLineBreak(const FormFields& fields)
{
    for (auto field : {TextField::BDIR, TextField::FNAME, TextField::DBNAME})
        if (fields.text(field).find_first_of("\r\n") != std::string::npos) return true;
    return false;
}

std::vector<std::string> texts(const FormFields& fields)
{
    return {fields.text(TextField::BDIR), fields.text(TextField::FNAME), fields.text(TextField::DBNAME)};
}

bool startsWithMark(const std::string& bytes)
{
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if (bytes.rfind(mark, 0) == 0) return true;
    return false;
}

// The texts of a profile without a mark, read apart from the reader: its first three lines, each
// decoded alone; nothing when it has fewer than seven lines.
std::optional<std::vector<std::string>> textsApart(const std::string& bytes)
{
    if (startsWithMark(bytes)) return std::nullopt;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; lines.size() < 7 && (end = bytes.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.empty() ? line : fromCodePage(CP_ACP, line));
    }
    if (lines.size() < 7) return std::nullopt;
    return std::vector<std::string>(lines.begin(), lines.begin() + 3);
}

// A profile in the ANSI code page, or marked as UTF-8 or UTF-16, opened, saved and opened again:
// what was loaded comes back, or the save said why not and left the file as it was.
void fuzzProfile(FuzzedDataProvider& input)
{
    constexpr const char* path = "fuzz.pxf";
    Rig<UntouchedShellOf<AbortsTheRun>, CodePageProfileStore> first;
    first.store.files[path] = input.ConsumeRemainingBytesAsString();
    first.dialog.confirms(path);
    Open_Click(first.form);
    if (!first.msgBox.shown.empty()) return;  // only a file past the size limit is told of
    // No lead byte takes a line end with it.
    const auto apart = textsApart(first.store.files[path]);
    if (apart && texts(first.fields) != *apart) fuzzFault("a line was decoded together with its neighbour");

    const std::string before = first.store.files[path];
    Save_Click(first.form);
    if (first.msgBox.shown.size() != 1) fuzzFault("saving did not end with one message");
    if (first.msgBox.shown[0] != text::profileSaved) {
        if (first.msgBox.shown[0].rfind(text::profileNotSaved, 0) != 0)
            fuzzFault("saving said: " + first.msgBox.shown[0]);
        if (first.store.files[path] != before) fuzzFault("a refused save changed the profile");
        return;
    }
    if (holdsLineBreak(first.fields)) fuzzFault("a line break was saved");

    Rig<UntouchedShellOf<AbortsTheRun>, CodePageProfileStore> second;
    second.store.files = first.store.files;
    second.dialog.confirms(path);
    Open_Click(second.form);
    if (!second.msgBox.shown.empty()) fuzzFault("reloading said: " + second.msgBox.shown[0]);
    if (texts(second.fields) != texts(first.fields)) fuzzFault("a text did not come back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    useCodePages(modelledPairs[input.ConsumeIntegralInRange<std::size_t>(0, std::size(modelledPairs) - 1)]);
    if (input.ConsumeBool())
        fuzzTransfer(input);
    else
        fuzzProfile(input);
    return 0;
}
