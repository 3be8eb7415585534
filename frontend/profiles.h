// Profile files: the window's seven values saved to and loaded from seven lines of text.
#pragma once

#include <string>

#include "form.h"

// Loads the profile at path into the window; raises Failure when it cannot be read or applied.
void openit(Form& form, const std::string& path);
// Opens the profile at the path as Open Profile opens a confirmed one: the path becomes the current
// profile, which Save then writes to, and a file that cannot be read is told the same way.
void openProfile(Form& form, const std::string& path);
// whichcall: true from Save Profile, false from Save Profile As (whose dialog has been shown).
void saveit(Form& form, bool& whichcall);

void Open_Click(Form& form);
void Save_Click(Form& form);
void Saveas_Click(Form& form);
