// Completion of names as they are typed, by the system's autocomplete: paths from the file system,
// or names the program knows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "form.h"

// The whole texts to offer for what is typed up to the caret, in UTF-8.
using Offers = std::function<std::vector<std::string>(const std::string& typed)>;

struct IAutoCompleteDropDown;
class Listing;

// The most texts offered at once: past it the texts follow each change of the name typed, so that
// a folder of any size costs the window thread as much as one of this many.
constexpr std::size_t completionOfferBound = 200;

// The autocomplete of one text box, turned on for as long as the box lives.
class NameCompletion {
public:
    // Turns completion on for the text box, with the texts `offers` gives each time the autocomplete
    // asks. COM on this thread, and the shell that serves the autocomplete, are loaded at the first
    // call so that starting the program does not pay for them. Without a completion from the system
    // the box works as before.
    NameCompletion(HWND textBox, Offers offers);
    ~NameCompletion();
    NameCompletion(const NameCompletion&) = delete;
    NameCompletion& operator=(const NameCompletion&) = delete;

    HWND textBox() const { return textBox_; }

    // For each change of the box's text. The autocomplete asks for new texts only when the text up to
    // its last backslash changes; a blank or a quote starts a new name too, whose texts differ, and
    // texts cut at the bound may leave out what the next letter asks for.
    void changed();

private:
    HWND textBox_;
    IAutoCompleteDropDown* dropDown_ = nullptr;
    Listing* listing_ = nullptr;
};

// The entries of the folder typed so far that complete the name being typed: the one at the end of
// File Name(s), or the directory's whole text, which only a folder completes. Its %NAME% references
// are expanded as line 2 expands them before the folder is looked up, and a relative name is looked
// up in the current folder.
std::vector<std::string> pathOffers(const Form& form, TextField field, const std::string& typed);
