// The three "..." buttons: a folder, files or databases chosen in a dialog rather than typed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "file_dialog.h"
#include "form.h"
#include "listed_databases.h"

// What the chooser of databases shows.
struct DatabaseChoice {
    // Where and when they were listed: "Listed on COM1 at 21:04: 42 databases".
    std::string heading;
    std::vector<std::string> names;
    // Indexes into names, rising.
    std::vector<std::size_t> selected;
};

// The system's dialogs, each modal to the main window; every text is UTF-8.
class Choosers {
public:
    virtual ~Choosers() = default;

    virtual bool folderExists(const std::string& path) const = 0;

    // The folder the user confirmed, or nothing when they cancelled.
    virtual std::optional<std::string> askForFolder(const std::string& startIn) = 0;
    // The full paths of the files confirmed, in the dialog's order, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> askForFiles(const FileChoice& choice,
                                                                const std::string& startIn) = 0;
    // The indexes of the names chosen, rising, or nothing when cancelled.
    virtual std::optional<std::vector<std::size_t>> askForDatabases(const DatabaseChoice& choice) = 0;
};

// The names of a list field as the C runtime splits them, with no variable expanded.
std::vector<std::string> splitNames(const std::string& text);

// The name being typed: what stands between the last blank outside double quotes before the caret
// and the caret, an opening quote left out.
struct NameAtCaret {
    // Where the name starts in the text, after its quote.
    std::size_t start;
    std::string name;
};
NameAtCaret nameAtCaret(const std::string& text, std::size_t caret);

// What is typed of the name at the end of a field's text, the whole text for the directory: the
// text before it, its folder up to the last backslash as typed (empty for a name that is not a
// path) with a quote that opens what follows, and the folder and the rest as the C runtime reads
// them.
struct TypedName {
    std::string before;
    std::string typedFolder;
    std::string folder;
    std::string rest;
};
TypedName typedName(TextField field, const std::string& typed, bool isPath);

// The texts a completion of the name at the end of `typed` offers: the text before the name, the
// folder as typed, then each entry that starts with what is typed after the folder (in any letter
// case), written so that pilot-xfer receives it as typed: a blank quoted, from the start of the name
// when nothing of it is typed yet, else from the blank on, since the autocomplete shows only texts
// that start with the whole text typed. An entry that no text can carry is not offered.
std::vector<std::string> completedNames(const Form& form, TextField field, const std::string& typed,
                                        const std::vector<std::string>& entries, bool isPath);

// The folder a dialog starts in: the field's, when it names one that exists, else the current one.
std::string startFolder(const Form& form, const Choosers& choosers, TextField field);

void chooseDirectory(Form& form, Choosers& choosers);
void chooseFiles(Form& form, Choosers& choosers);
// Before the first whole List of the session there is nothing to choose from, which one message says.
void chooseDatabases(Form& form, Choosers& choosers, const ListedDatabases& listed);
