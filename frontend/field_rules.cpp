/*
 * Reads the form's fields into values a command can use: normalised texts, a port number and a
 * speed. Keys reach the text fields through one table, which checkvars reads from key to field and
 * keyOf from field to key. checkvars and getexclude with checkval 0 write the normalised text back
 * into the form, so checks come before the values are read. The port and speed readers change
 * nothing and fall back to COM1 and 9600.
 */
#include "field_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "messages.h"

namespace {

struct KeyedField {
    const char* key;
    TextField field;
};

constexpr KeyedField keyedFields[] = {
    {"BDIR", TextField::BDIR},
    {"FNAME", TextField::FNAME},
    {"DBNAME", TextField::DBNAME},
};

std::optional<TextField> fieldForKey(const std::string& key)
{
    for (const KeyedField& keyed : keyedFields)
        if (key == keyed.key) return keyed.field;
    return std::nullopt;
}

}  // namespace

std::string upperCase(std::string value)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which the
    // bytes of UTF-8 characters can be where char is signed.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return value;
}

std::string trimBlanks(const std::string& value)
{
    const auto first = value.find_first_not_of(' ');
    // Blanks alone end here; past this line both searches are sure to find a character, so the
    // length below is at least 1.
    if (first == std::string::npos) return {};
    const auto last = value.find_last_not_of(' ');
    return value.substr(first, last - first + 1);
}

// Text is UTF-8, in which no byte of a longer character is a blank or a backslash, so these byte
// rules hold for every script.
std::string normalisedField(const std::string& typed)
{
    std::string normalised = trimBlanks(typed);
    // The empty test guards back(), which needs a character. Only one backslash goes: a text of
    // two keeps one, and a text of one becomes empty.
    if (!normalised.empty() && normalised.back() == '\\') normalised.pop_back();
    return normalised;
}

bool checkvars(FormFields& fields, std::string& var2check)
{
    var2check = trimBlanks(upperCase(var2check));
    const auto field = fieldForKey(var2check);
    // An unknown key leaves every field as it was, though the caller's key has already been
    // trimmed and upper-cased.
    if (!field) return false;

    const std::string typed = fields.text(*field);
    // Blanks alone are not empty here: the test is made before trimming.
    if (typed.empty()) return false;

    const std::string normalised = normalisedField(typed);
    // Written back even when nothing is left, so a field of blanks is emptied while the check
    // fails.
    fields.setText(*field, normalised);
    // What normalisation empties would write a command without its argument.
    return !normalised.empty();
}

std::string keyOf(TextField field)
{
    for (const KeyedField& keyed : keyedFields)
        if (keyed.field == field) return keyed.key;
    return {};
}

std::string getexclude(FormFields& fields, MsgBox& msgBox, int16_t checkval)
{
    const bool excluding = fields.state(CheckBox::EXCLUDE) == 1;
    if (checkval == 0) {
        // A named variable, since checkvars takes its key by reference and rewrites it.
        std::string key = "FNAME";
        // FNAME is normalised whether or not the option is on.
        const bool named = checkvars(fields, key);
        if (excluding && !named) {
            msgBox.show(text::excludeFileMissing);
            fields.focus(TextField::FNAME);
            return "0";
        }
        return "-1";
    }
    // Only blanks are trimmed here. An empty name is caught, and a final backslash removed, by the
    // call with checkval 0, which therefore has to come first.
    if (checkval == 1 && excluding) return " -e " + trimBlanks(fields.text(TextField::FNAME));
    return {};
}

std::optional<int16_t> portNamed(const std::string& typed)
{
    const std::string trimmed = trimBlanks(upperCase(typed));
    std::string_view name = trimmed;
    // Blanks were trimmed only around the whole text, so "COM 5" leaves " 5" here and fails the
    // digit test, while " com12 " leaves "12".
    if (name.starts_with("COM")) name.remove_prefix(3);
    // from_chars alone would take a sign.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    // Digits too many for an int come back as an error from from_chars, and "0" and "257" fall
    // outside the range. Past this test the cast to 16 bits cannot lose anything.
    if (error != std::errc() || end != name.data() + name.size() || value < 1 || value > highestPort)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

std::string portCaption(int16_t port)
{
    return "COM" + std::to_string(port);
}

std::optional<int16_t> otherPortNumber(const FormFields& fields)
{
    return portNamed(fields.otherPort());
}

std::vector<std::string> otherPortChoices(const std::vector<std::string>& systemNames)
{
    std::vector<int16_t> ports;
    for (const std::string& name : systemNames)
        if (const auto port = portNamed(name); port && *port > otherPortIndex) ports.push_back(*port);
    // Sorted as numbers, so COM10 follows COM9, and before unique, which drops only neighbouring
    // duplicates. "COM10", "com5", "COM5" and "LPT1" end as COM5, COM10.
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    std::vector<std::string> captions;
    for (const int16_t port : ports) captions.push_back(portCaption(port));
    return captions;
}

int16_t getcom(const FormFields& fields)
{
    // 0 stands for no port until the last line, which turns it into COM1.
    int16_t port = 0;
    for (int index = 0; index < otherPortIndex; ++index)
        if (fields.selected(OptionGroup::COMR, index)) port = static_cast<int16_t>(index + 1);
    // Other has the highest index, so it wins as the last selected button would.
    if (fields.selected(OptionGroup::COMR, otherPortIndex)) port = otherPortNumber(fields).value_or(0);
    return port < 1 || port > highestPort ? int16_t{1} : port;
}

int chosenPortOption(const FormFields& fields)
{
    int chosen = 0;
    for (int index = 0; index < optionCount(OptionGroup::COMR); ++index)
        if (fields.selected(OptionGroup::COMR, index)) chosen = index;
    return chosen;
}

int32_t getspeed(const FormFields& fields)
{
    int32_t speed = 0;
    for (int index = 0; index < optionCount(OptionGroup::SPEED); ++index)
        if (fields.selected(OptionGroup::SPEED, index)) speed = speedTable[index];
    // With no button selected speed is still 0 and becomes 9600. The bounds are the first and last
    // entries of speedTable, so a new speed outside them needs them moved too.
    return speed < 2400 || speed > 57600 ? 9600 : speed;
}

void clearem_Click(FormFields& fields)
{
    fields.setText(TextField::BDIR, "");
    fields.setText(TextField::FNAME, "");
    fields.setText(TextField::DBNAME, "");

    fields.setOtherPort("");
    fields.setSelected(OptionGroup::COMR, 0, true);
    fields.setSelected(OptionGroup::COMR, 1, false);

    fields.setSelected(OptionGroup::SPEED, 0, false);
    fields.setSelected(OptionGroup::SPEED, 1, false);
    // Index 2 is 9600 in speedTable, the speed getspeed also gives when nothing is selected.
    fields.setSelected(OptionGroup::SPEED, 2, true);
    for (int index = 3; index < optionCount(OptionGroup::SPEED); ++index)
        fields.setSelected(OptionGroup::SPEED, index, false);

    fields.setState(CheckBox::ROM, 0);
    fields.setState(CheckBox::EXCLUDE, 0);
}
