#include "choosers.h"

#include <algorithm>
#include <unordered_set>

#include "chosen_names.h"
#include "command_line.h"
#include "field_rules.h"
#include "messages.h"

namespace {

// Letters compared as the file system and the organizer's names compare them: ASCII in any case.
bool startsWithAnyCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && upperCase(text.substr(0, start.size())) == upperCase(start);
}

// What the C runtime reads of a text typed in the field, before any expansion: the directory's
// text without a quote is one path, as line 2 quotes it.
std::string readAsTyped(TextField field, const std::string& text)
{
    if (field == TextField::BDIR && text.find('"') == std::string::npos) return text;
    const std::vector<std::string> names = splitNames(text);
    return names.empty() ? std::string() : names.front();
}

// Where a text typed of one argument leaves its writing: a quote after an even run of backslashes
// opens or closes a quoted part.
ArgumentState stateAfter(const std::string& typed)
{
    ArgumentState state;
    for (const char c : typed) {
        if (c == '\\') {
            ++state.backslashes;
            continue;
        }
        if (c == '"' && state.backslashes % 2 == 0) state.quoted = !state.quoted;
        state.backslashes = 0;
    }
    return state;
}

// The folder of a typed path ends at its last backslash that escapes no quote.
std::size_t folderEnd(const std::string& typed)
{
    for (std::size_t at = typed.size(); at > 0; --at)
        if (typed[at - 1] == '\\' && (at == typed.size() || (typed[at] != '"' && typed[at] != '\\'))) return at;
    return 0;
}

}  // namespace

std::vector<std::string> splitNames(const std::string& text)
{
    return commandArguments("pilot-xfer " + text);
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

TypedName typedName(TextField field, const std::string& typed, bool isPath)
{
    std::size_t start = 0;
    if (field != TextField::BDIR) {
        start = nameAtCaret(typed, typed.size()).start;
        if (start > 0 && typed[start - 1] == '"') --start;
    }
    const std::string name = typed.substr(start);
    std::string typedFolder = isPath ? name.substr(0, folderEnd(name)) : std::string();
    if (name.size() > typedFolder.size() && name[typedFolder.size()] == '"') typedFolder += '"';
    const std::string folder = readAsTyped(field, typedFolder);
    const std::string whole = readAsTyped(field, name);
    return {typed.substr(0, start), typedFolder, folder, whole.substr(std::min(folder.size(), whole.size()))};
}

std::vector<std::string> completedNames(const Form& form, TextField field, const std::string& typed,
                                        const std::vector<std::string>& entries, bool isPath)
{
    const TypedName name = typedName(field, typed, isPath);
    const ArgumentState state = stateAfter(name.typedFolder);
    const bool nothingTyped = typed.size() == name.before.size();
    // The folder alone is no field's text, whose rule would take its final backslash: a letter
    // after it stands for the entry.
    const std::vector<std::string> folder =
        receivedNames(form, field, name.typedFolder + argumentText({}, state, false, false) + 'x');
    const std::string folderReceived = folder.size() == 1 ? folder.front().substr(0, folder.front().size() - 1) : "";
    std::vector<std::string> offered;
    for (const std::string& entry : entries) {
        if (!startsWithAnyCase(entry, name.rest)) continue;
        std::vector<std::string> ways;
        if (field == TextField::BDIR) ways.push_back(name.typedFolder + entry);
        for (const bool breakReferences : {false, true}) {
            ways.push_back(name.typedFolder + argumentText(entry, state, nothingTyped, breakReferences));
            if (nothingTyped) ways.push_back('"' + argumentText(entry, {true, 0}, false, breakReferences));
        }
        const auto carried = std::find_if(ways.begin(), ways.end(), [&](const std::string& way) {
            return receivedNames(form, field, way) == std::vector<std::string>{folderReceived + entry};
        });
        if (carried != ways.end()) offered.push_back(name.before + *carried);
    }
    return offered;
}

std::string startFolder(const Form& form, const Choosers& choosers, TextField field)
{
    const std::vector<std::string> named = receivedNames(form, field, trimBlanks(form.fields.text(field)));
    const std::string folder = named.size() == 1 ? trimBlanks(named.front()) : std::string();
    return !folder.empty() && choosers.folderExists(folder) ? folder : form.shell.workingFolder();
}

void chooseDirectory(Form& form, Choosers& choosers)
{
    const auto folder = choosers.askForFolder(startFolder(form, choosers, TextField::BDIR));
    if (!folder) return;
    if (const auto text = wholeChosenText(form, TextField::BDIR, {*folder})) form.fields.setText(TextField::BDIR, *text);
}

void chooseFiles(Form& form, Choosers& choosers)
{
    const FileChoice choice{text::chosenFilesFilter, 1, {}, {}};
    const auto files = choosers.askForFiles(choice, startFolder(form, choosers, TextField::BDIR));
    if (!files) return;
    if (const auto text = wholeChosenText(form, TextField::FNAME, *files)) form.fields.setText(TextField::FNAME, *text);
}

// The typed names are looked up in a set: a chooser reopened with thousands chosen compares each
// listed name once, not with each typed one.
void chooseDatabases(Form& form, Choosers& choosers, const ListedDatabases& listed)
{
    const auto& listing = listed.newest();
    if (!listing) {
        form.msgBox.show(noListMessage(listed));
        return;
    }
    DatabaseChoice choice{choiceHeading(listed), listing->names, {}};
    const std::vector<std::string> typedNames = splitNames(form.fields.text(TextField::DBNAME));
    const std::unordered_set<std::string> typed(typedNames.begin(), typedNames.end());
    for (std::size_t index = 0; index < listing->names.size(); ++index)
        if (typed.count(listing->names[index]) > 0) choice.selected.push_back(index);
    const auto chosen = choosers.askForDatabases(choice);
    if (!chosen) return;
    std::vector<std::string> names;
    for (const std::size_t index : *chosen)
        if (index < listing->names.size()) names.push_back(listing->names[index]);
    const ChosenText text = chosenText(form, TextField::DBNAME, names);
    form.fields.setText(TextField::DBNAME, text.text);
    if (!text.leftOut.empty()) sayNotCarried(form, text.leftOut.front());
}
