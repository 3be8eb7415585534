#include "choosers.h"

#include <algorithm>

#include "field_rules.h"
#include "messages.h"
#include "drops.h"
#include "transfers.h"

namespace {

bool holdsBlank(const std::string& name)
{
    return name.find(' ') != std::string::npos;
}

// Letters compared as the file system and the organizer's names compare them: ASCII in any case.
bool startsWithAnyCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && upperCase(text.substr(0, start.size())) == upperCase(start);
}

}  // namespace

std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::string name;
    bool quoted = false;
    bool started = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (c == ' ' && !quoted) {
            if (started) names.push_back(name);
            name.clear();
            started = false;
        } else {
            name += c;
            started = true;
        }
    }
    if (started) names.push_back(name);
    return names;
}

std::string joinedNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += ' ';
        joined += holdsBlank(name) ? '"' + name + '"' : name;
    }
    return joined;
}

NameAtCaret nameAtCaret(const std::string& text, std::size_t caret)
{
    caret = std::min(caret, text.size());
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < caret; ++at) {
        if (text[at] == '"') quoted = !quoted;
        if (text[at] == ' ' && !quoted) start = at + 1;
    }
    if (start < caret && text[start] == '"') ++start;
    return {start, text.substr(start, caret - start)};
}

std::vector<std::string> completedNames(const std::string& typed, const std::vector<std::string>& candidates,
                                        bool oneName)
{
    const NameAtCaret name = oneName ? NameAtCaret{0, typed} : nameAtCaret(typed, typed.size());
    const bool quoted = name.start > 0 && typed[name.start - 1] == '"';
    const std::string before = typed.substr(0, name.start);
    std::vector<std::string> offered;
    for (const std::string& candidate : candidates)
        if (startsWithAnyCase(candidate, name.name)) offered.push_back(before + candidate + (quoted ? "\"" : ""));
    return offered;
}

std::string startFolder(const Form& form, const Choosers& choosers, TextField field)
{
    const std::string folder = trimBlanks(expandedVariables(form, form.fields.text(field)));
    return !folder.empty() && choosers.folderExists(folder) ? folder : form.shell.workingFolder();
}

void chooseDirectory(Form& form, Choosers& choosers)
{
    if (const auto folder = choosers.askForFolder(startFolder(form, choosers, TextField::BDIR)))
        form.fields.setText(TextField::BDIR, *folder);
}

void chooseFiles(Form& form, Choosers& choosers)
{
    const FileChoice choice{text::chosenFilesFilter, 1, {}, {}};
    const auto files = choosers.askForFiles(choice, startFolder(form, choosers, TextField::BDIR));
    if (!files) return;
    std::vector<DroppedItem> items;
    for (const std::string& path : *files) items.push_back({path, false});
    form.fields.setText(TextField::FNAME, fileNamesText(items));
}

void chooseDatabases(Form& form, Choosers& choosers, const ListedDatabases& listed)
{
    const auto& listing = listed.newest();
    if (!listing) {
        form.msgBox.show(noListMessage(listed));
        return;
    }
    DatabaseChoice choice{choiceHeading(listed), listing->names, {}};
    const std::vector<std::string> typed = splitNames(form.fields.text(TextField::DBNAME));
    for (std::size_t index = 0; index < listing->names.size(); ++index)
        if (std::find(typed.begin(), typed.end(), listing->names[index]) != typed.end()) choice.selected.push_back(index);
    const auto chosen = choosers.askForDatabases(choice);
    if (!chosen) return;
    std::vector<std::string> names;
    for (const std::size_t index : *chosen)
        if (index < listing->names.size()) names.push_back(listing->names[index]);
    form.fields.setText(TextField::DBNAME, joinedNames(names));
}
