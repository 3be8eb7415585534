#include "profiles.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device_names.h"
#include "failure.h"
#include "field_rules.h"
#include "message_format.h"
#include "messages.h"
#include "profile_store.h"

namespace {

constexpr std::size_t profileLineCount = 7;
constexpr int profileFilterIndex = 2;
constexpr const char* profileExtension = "pxf";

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
FileChoice profileChoice(const Form& form)
{
    return {text::profileFilter, profileFilterIndex, profileExtension, form.profileName};
}

// The dialog's answer becomes the current profile; false when the user cancelled it. A dialog that
// fails goes up to the handler's guard, which reports it.
bool confirmed(Form& form, std::optional<std::string> (FileDialog::*ask)(const FileChoice&))
{
    const auto name = (form.CommonDialog1.*ask)(profileChoice(form));
    if (!name) return false;
    form.profileName = *name;
    return true;
}

// The format's own endings: a profile that ends early, a value that a check box does not take.
// Every other failure is the system's, and the user hears of it.
bool endsSilently(const Failure& failure)
{
    const long number = failure.number();
    return number == inputPastEndOfFile || number == invalidPropertyValue;
}

// The texts are the first three lines, in the order of the labels above their fields.
constexpr TextField textOfLine[] = {TextField::BDIR, TextField::FNAME, TextField::DBNAME};
constexpr const char* labelOfLine[] = {text::caption::Label1, text::caption::Label2, text::caption::Label3};

std::string fieldReason(std::size_t index, const char* reason)
{
    return fill(reason, {{"label", labelOfLine[index]}});
}

std::string refusalReason(const LineNotHeld& refusal)
{
    if (refusal.line() < 1 || refusal.line() > 3) return failureMessage(refusal);
    return fieldReason(static_cast<std::size_t>(refusal.line() - 1), refusal.why() == LineNotHeld::Why::StartsAsMark
                                                                         ? text::fieldStartsAsMark
                                                                         : text::fieldNotHeld);
}

// A CR or LF in a text would end its line early, and every later value would move down a line.
std::optional<std::size_t> textWithLineBreak(const FormFields& fields)
{
    for (std::size_t index = 0; index < std::size(textOfLine); ++index)
        if (fields.text(textOfLine[index]).find_first_of("\r\n") != std::string::npos) return index;
    return std::nullopt;
}

// Runs the file part of a profile command: a failure of the system shows one message that names
// the profile, and the window keeps what the command had not yet changed.
template <typename Command>
void reportingFailures(Form& form, const char* notDone, Command command)
{
    try {
        command();
    } catch (const LineNotHeld& refusal) {
        form.msgBox.show(notDoneMessage(notDone, form.profileName, refusalReason(refusal)));
        if (refusal.line() >= 1 && refusal.line() <= 3) form.fields.focus(textOfLine[refusal.line() - 1]);
    } catch (const Failure& failure) {
        if (endsSilently(failure)) return;
        form.msgBox.show(notDoneMessage(notDone, form.profileName, failureMessage(failure)));
    }
}

void openCurrentProfile(Form& form)
{
    reportingFailures(form, text::profileNotOpened, [&form] { openit(form, form.profileName); });
}

}  // namespace

void openit(Form& form, const std::string& path)
{
    refuseDevice(path);
    const auto lines = form.profileStore.read(path);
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
    if (form.profileName.empty() && whichcall) {
        form.msgBox.show(text::needProfileName);
        // Cancelled: nothing is written, and the one message has been shown.
        if (!confirmed(form, &FileDialog::askToSave)) return;
    }
    refuseDevice(form.profileName);
    if (const auto index = textWithLineBreak(form.fields)) {
        form.msgBox.show(
            notDoneMessage(text::profileNotSaved, form.profileName, fieldReason(*index, text::fieldLineBreak)));
        form.fields.focus(textOfLine[*index]);
        return;
    }
    form.profileStore.write(form.profileName, profileText(form.fields));
    form.msgBox.show(text::profileSaved);
}

void openProfile(Form& form, const std::string& path)
{
    form.profileName = path;
    openCurrentProfile(form);
}

void Open_Click(Form& form)
{
    if (!confirmed(form, &FileDialog::askToOpen)) return;
    openCurrentProfile(form);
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
    if (!confirmed(form, &FileDialog::askToSave)) return;
    reportingFailures(form, text::profileNotSaved, [&form] {
        bool whichcall = false;
        saveit(form, whichcall);
    });
}
