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

// The names of a list field as pilot-xfer's command line splits them: at blanks outside double
// quotes, the quotes taken off.
std::vector<std::string> splitNames(const std::string& text);

// The names in their order, one blank apart, each in double quotes when it holds a blank.
std::string joinedNames(const std::vector<std::string>& names);

// The name being typed: what stands between the last blank outside double quotes before the caret
// and the caret, an opening quote left out.
struct NameAtCaret {
    // Where the name starts in the text, after its quote.
    std::size_t start;
    std::string name;
};
NameAtCaret nameAtCaret(const std::string& text, std::size_t caret);

// The texts a completion of the name at the end of `typed` offers: the text before the name, then
// each candidate that starts with what is typed of it (in any letter case), closed by a quote when
// its opening quote is typed. The autocomplete shows only texts that start with the whole text typed,
// so a name with a blank cannot be offered in quotes that are not typed yet. A text of one name, the
// directory's, is `oneName`: its blanks separate nothing.
std::vector<std::string> completedNames(const std::string& typed, const std::vector<std::string>& candidates,
                                        bool oneName = false);

// The folder a dialog starts in: the field's, when it names one that exists, else the current one.
std::string startFolder(const Form& form, const Choosers& choosers, TextField field);

void chooseDirectory(Form& form, Choosers& choosers);
void chooseFiles(Form& form, Choosers& choosers);
// Before the first whole List of the session there is nothing to choose from, which one message says.
void chooseDatabases(Form& form, Choosers& choosers, const ListedDatabases& listed);
