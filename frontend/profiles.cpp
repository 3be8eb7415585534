#include "profiles.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "field_rules.h"
#include "messages.h"
#include "profile_store.h"

namespace {

constexpr std::size_t profileLineCount = 7;
constexpr int profileFilterIndex = 2;
constexpr const char* profileExtension = "pxf";

// Lines end at LF, with or without a CR before it; a last line without an ending still counts.
// Reading lines rather than comma-separated items brings every text back exactly as written.
std::vector<std::string> firstLines(const std::string& content, std::size_t wanted)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (lines.size() < wanted && start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::size_t stop = end;
        if (stop > start && content[stop - 1] == '\r') --stop;
        lines.push_back(content.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::optional<long> number(std::string_view item)
{
    const auto first = item.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    item = item.substr(first, item.find_last_not_of(' ') - first + 1);

    long value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (error != std::errc() || end != item.data() + item.size()) return std::nullopt;
    return value;
}

// 0 clear, 1 ticked, 2 greyed: anything else is no state a check box takes.
int16_t checkBoxState(const std::string& item)
{
    const auto value = number(item);
    if (!value || *value < 0 || *value > 2)
        throw ownFailure(invalidPropertyValue);
    return static_cast<int16_t>(*value);
}

// 1 to 4 name their buttons; a higher port chooses Other with the port in its box. Any other value
// leaves the port as it was, which is also what a Dovra that knows only the four buttons does.
void selectPort(FormFields& fields, const std::string& item)
{
    const auto value = number(item);
    if (!value || *value < 1 || *value > highestPort) return;
    const auto port = static_cast<int16_t>(*value);
    if (port <= otherPortIndex) {
        fields.setSelected(OptionGroup::COMR, port - 1, true);
        return;
    }
    fields.setOtherPort(std::to_string(port));
    fields.setSelected(OptionGroup::COMR, otherPortIndex, true);
}

std::optional<int> speedIndex(const std::string& item)
{
    const auto value = number(item);
    if (!value) return std::nullopt;
    for (int index = 0; index < optionCount(OptionGroup::SPEED); ++index)
        if (speedTable[index] == *value) return index;
    return std::nullopt;
}

// A value that names no button leaves the group's selection as it was.
void selectIfNamed(FormFields& fields, OptionGroup group, std::optional<int> index)
{
    if (index) fields.setSelected(group, *index, true);
}

std::string profileText(const FormFields& fields)
{
    const std::string lines[profileLineCount] = {
        fields.text(TextField::BDIR),
        fields.text(TextField::FNAME),
        fields.text(TextField::DBNAME),
        std::to_string(getcom(fields)),
        std::to_string(getspeed(fields)),
        std::to_string(fields.state(CheckBox::ROM)),
        std::to_string(fields.state(CheckBox::EXCLUDE)),
    };
    std::string content;
    for (const auto& line : lines) content += line + "\r\n";
    return content;
}

// The Open dialog then lists a profile saved under a name typed without an extension.
void prepareDialog(FileDialogControl& dialog)
{
    dialog.CancelError(true);
    dialog.Filter(text::profileFilter);
    dialog.FilterIndex(profileFilterIndex);
    dialog.DefaultExt(profileExtension);
}

// Shows the dialog; false when the user cancelled it. A dialog that fails goes up to the handler's
// guard, which reports it.
bool confirmed(FileDialogControl& dialog, void (FileDialogControl::*show)())
{
    prepareDialog(dialog);
    try {
        (dialog.*show)();
        return true;
    } catch (const Failure& failure) {
        if (failure.number() != dialogCancelled) throw;
        return false;
    }
}

// The format's and the user's own endings: a cancelled dialog, a profile that ends early, a value
// that a check box does not take. Every other failure is the system's, and the user hears of it.
bool endsSilently(const Failure& failure)
{
    const long number = failure.number();
    return number == dialogCancelled || number == inputPastEndOfFile || number == invalidPropertyValue;
}

std::string notDoneMessage(const char* notDone, const std::string& path, const std::string& reason)
{
    return std::string(notDone) + "\r\n" + (path.empty() ? "" : path + "\r\n") + reason;
}

// The texts are the first three lines, in the order of the labels above their fields.
std::string refusalReason(const LineNotHeld& refusal)
{
    constexpr const char* fieldOfLine[] = {text::caption::Label1, text::caption::Label2, text::caption::Label3};
    if (refusal.line() < 1 || refusal.line() > 3) return failureMessage(refusal);
    return std::string(text::fieldNotHeld) + fieldOfLine[refusal.line() - 1] + text::fieldNotHeldEnd;
}

// Runs the file part of a profile command: a failure of the system shows one message that names
// the profile, and the window keeps what the command had not yet changed.
template <typename Command>
void reportingFailures(Form& form, const char* notDone, Command command)
{
    try {
        command();
    } catch (const LineNotHeld& refusal) {
        form.msgBox.show(notDoneMessage(notDone, form.CommonDialog1.FileName(), refusalReason(refusal)));
    } catch (const Failure& failure) {
        if (endsSilently(failure)) return;
        form.msgBox.show(notDoneMessage(notDone, form.CommonDialog1.FileName(), failureMessage(failure)));
    }
}

}  // namespace

std::string readProfileBytes(const ReadSome& readSome)
{
    std::string bytes;
    std::size_t lineEnds = 0;
    char piece[4096];
    while (lineEnds < profileLineCount) {
        const std::size_t got = readSome(piece, sizeof piece);
        if (got == 0) break;
        std::size_t used = 0;
        while (used < got && lineEnds < profileLineCount)
            if (piece[used++] == '\n') ++lineEnds;
        if (bytes.size() + used > profileByteLimit) throw ownFailure(profileTooLarge);
        bytes.append(piece, used);
    }
    return bytes;
}

void openit(Form& form)
{
    const auto lines = firstLines(form.profileStore.read(form.CommonDialog1.FileName()), profileLineCount);
    if (lines.size() < profileLineCount) throw ownFailure(inputPastEndOfFile);

    FormFields& fields = form.fields;
    fields.setText(TextField::BDIR, lines[0]);
    fields.setText(TextField::FNAME, lines[1]);
    fields.setText(TextField::DBNAME, lines[2]);
    fields.setState(CheckBox::ROM, checkBoxState(lines[5]));
    fields.setState(CheckBox::EXCLUDE, checkBoxState(lines[6]));
    selectPort(fields, lines[3]);
    selectIfNamed(fields, OptionGroup::SPEED, speedIndex(lines[4]));
}

void saveit(Form& form, bool& whichcall)
{
    FileDialogControl& dialog = form.CommonDialog1;
    if (dialog.FileName().empty() && whichcall) {
        form.msgBox.show(text::needProfileName);
        // Cancelled: nothing is written, and the one message has been shown.
        if (!confirmed(dialog, &FileDialogControl::ShowSave)) return;
    }
    form.profileStore.write(dialog.FileName(), profileText(form.fields));
    form.msgBox.show(text::profileSaved);
}

void Open_Click(Form& form)
{
    if (!confirmed(form.CommonDialog1, &FileDialogControl::ShowOpen)) return;
    reportingFailures(form, text::profileNotOpened, [&form] { openit(form); });
}

void Save_Click(Form& form)
{
    reportingFailures(form, text::profileNotSaved, [&form] {
        bool whichcall = true;
        saveit(form, whichcall);
    });
}

void Saveas_Click(Form& form)
{
    if (!confirmed(form.CommonDialog1, &FileDialogControl::ShowSave)) return;
    reportingFailures(form, text::profileNotSaved, [&form] {
        bool whichcall = false;
        saveit(form, whichcall);
    });
}
