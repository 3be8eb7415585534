#include "chosen_names.h"

#include <algorithm>
#include <unordered_set>

#include "cmd_line.h"
#include "command_line.h"
#include "field_rules.h"
#include "message_format.h"
#include "messages.h"
#include "transfers.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool carries(const Form& form, TextField field, const std::string& text, const std::vector<std::string>& names)
{
    return receivedNames(form, field, text) == names;
}

// The ways a name can be written, plainest first: the directory as it is, which line 2 quotes, then
// as the C runtime reads it, then in quotes, which keep a final backslash that the field's rule
// would take off, each then with its references broken too. The first that reaches pilot-xfer as
// the name is taken, so that a folder with a blank reads as it is and a variable that is not set
// costs no quote.
std::optional<std::string> nameText(const Form& form, TextField field, const std::string& name)
{
    if (name.empty() || std::any_of(name.begin(), name.end(), breaksLine)) return std::nullopt;
    std::vector<std::string> ways;
    if (field == TextField::BDIR) ways.push_back(name);
    for (const bool breakReferences : {false, true}) {
        ways.push_back(argumentText(name, {}, true, breakReferences));
        ways.push_back('"' + argumentText(name, {true, 0}, false, breakReferences));
    }
    for (const std::string& way : ways)
        if (carries(form, field, way, {name})) return way;
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string text;
    for (const std::string& each : texts) text += (text.empty() ? "" : " ") + each;
    return text;
}

// Every percent sign broken, across the names too: a sign at the end of one and another in a later
// name would otherwise make a reference of the blank between them. A name whose text would end with
// a backslash is written in quotes, which keep it.
std::string everyReferenceBroken(const Form& form, TextField field, const std::vector<std::string>& names)
{
    std::vector<std::string> texts;
    for (std::size_t at = 0; at < names.size(); ++at) {
        const bool percentAfter = std::any_of(names.begin() + static_cast<std::ptrdiff_t>(at) + 1, names.end(),
                                              [](const std::string& name) { return name.find('%') != std::string::npos; });
        std::string text = argumentText(names[at], {}, true, true, percentAfter);
        if (!carries(form, field, text, {names[at]}))
            text = '"' + argumentText(names[at], {true, 0}, false, true, percentAfter);
        texts.push_back(std::move(text));
    }
    return joined(texts);
}

}  // namespace

std::string argumentText(const std::string& name, ArgumentState state, bool quoteAtStart, bool breakReferences,
                         bool percentAfter)
{
    std::string out;
    bool quoted = state.quoted;
    std::size_t written = state.backslashes;  // before this text, already in the field
    std::size_t held = 0;                     // this text's own, not yet written
    const auto beforeQuote = [&](bool literal) {
        out.append(written + 2 * held + (literal ? 1 : 0), '\\');
        written = held = 0;
    };
    const auto put = [&](char c) {
        out.append(held, '\\');
        out += c;
        written = held = 0;
    };
    const auto toggle = [&] {
        beforeQuote(false);
        out += '"';
        quoted = !quoted;
    };
    if (quoteAtStart && !quoted && std::any_of(name.begin(), name.end(), isBlank)) toggle();
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char c = name[at];
        if (c == '\\') {
            ++held;
        } else if (c == '"') {
            beforeQuote(true);
            out += '"';
        } else if (breakReferences && c == '%' && (percentAfter || name.find('%', at + 1) != std::string::npos)) {
            if (quoted) toggle();
            put('%');
            toggle();
        } else {
            if (isBlank(c) && !quoted) toggle();
            put(c);
        }
    }
    if (quoted)
        toggle();
    else
        out.append(held, '\\');
    return out;
}

std::vector<std::string> receivedNames(const Form& form, TextField field, const std::string& text)
{
    const std::string normalised = normalisedField(text);
    if (normalised.empty()) return {};
    return commandArguments("pilot-xfer " + fieldAsReceived(form, field, normalised));
}

ChosenText chosenText(const Form& form, TextField field, const std::vector<std::string>& names)
{
    ChosenText chosen;
    std::unordered_set<std::string> seen;
    std::vector<std::string> carried;
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        if (!seen.insert(name).second) continue;
        if (const auto text = nameText(form, field, name)) {
            carried.push_back(name);
            texts.push_back(*text);
        } else {
            chosen.leftOut.push_back(name);
        }
    }
    chosen.text = joined(texts);
    if (carries(form, field, chosen.text, carried)) return chosen;
    chosen.text = everyReferenceBroken(form, field, carried);
    if (carries(form, field, chosen.text, carried)) return chosen;
    // Only a name with a percent sign makes a reference, of a variable whose name starts with a
    // quote: the others keep their texts.
    std::vector<std::string> plain;
    std::vector<std::string> plainTexts;
    for (std::size_t at = 0; at < carried.size(); ++at) {
        if (carried[at].find('%') != std::string::npos) {
            chosen.leftOut.push_back(carried[at]);
        } else {
            plain.push_back(carried[at]);
            plainTexts.push_back(texts[at]);
        }
    }
    chosen.text = joined(plainTexts);
    if (carries(form, field, chosen.text, plain)) return chosen;
    chosen.leftOut.insert(chosen.leftOut.end(), plain.begin(), plain.end());
    chosen.text.clear();
    return chosen;
}

void sayNotCarried(Form& form, const std::string& name)
{
    form.msgBox.show(fill(text::nameNotCarried, {{"name", name}}));
}

std::optional<std::string> wholeChosenText(Form& form, TextField field, const std::vector<std::string>& names)
{
    ChosenText chosen = chosenText(form, field, names);
    if (chosen.leftOut.empty()) return std::move(chosen.text);
    sayNotCarried(form, chosen.leftOut.front());
    return std::nullopt;
}
