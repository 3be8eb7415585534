// Names chosen rather than typed (a drop, the file and folder dialogs, completion, the chooser of
// databases), written as a field's text that gives pilot-xfer each of them exactly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "form.h"

// Where the writing of an argument stands: inside double quotes or not, and how many backslashes
// were written last, which a quote that follows must double.
struct ArgumentState {
    bool quoted = false;
    std::size_t backslashes = 0;
};

// How `name` is written after `state` so that the C runtime reads it back, as the rest of one
// argument: blanks and tabs in double quotes, opened at the start of a name that holds one when
// `quoteAtStart` or else at its first blank; a quote of its own as \"; backslashes doubled only
// before a quote. With `breakReferences` each percent sign that another follows, here or in
// `percentAfter`, is followed by a quote that opens or closes a quoted part, so that no %NAME%
// names a variable that line 2 would expand; the quote goes before the sign instead when it would
// otherwise close and reopen at once, which the C runtimes read differently.
std::string argumentText(const std::string& name, ArgumentState state, bool quoteAtStart, bool breakReferences,
                         bool percentAfter = false);

// The text of the field that gives pilot-xfer the names, each once, in their order, each as one
// argument. A name that no command line can carry (a line break, a NUL, a Ctrl-Z) is left out.
struct ChosenText {
    std::string text;
    std::vector<std::string> leftOut;
};
ChosenText chosenText(const Form& form, TextField field, const std::vector<std::string>& names);

// Says that the name could not be given to pilot-xfer as chosen.
void sayNotCarried(Form& form, const std::string& name);

// The field's text for all the names, or nothing after the message naming the first that cannot be
// carried; the field is the caller's to fill.
std::optional<std::string> wholeChosenText(Form& form, TextField field, const std::vector<std::string>& names);

// The names of a field's text as pilot-xfer receives them: the field's rule applied (blanks trimmed,
// one final backslash removed), its variables expanded.
std::vector<std::string> receivedNames(const Form& form, TextField field, const std::string& text);
