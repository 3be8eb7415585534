// Profile files: the window's seven values saved to and loaded from seven lines of text.
#pragma once

#include "form.h"

void openit(Form& form);
// whichcall: true from Save Profile, false from Save Profile As (whose dialog has been shown).
void saveit(Form& form, bool& whichcall);

void Open_Click(Form& form);
void Save_Click(Form& form);
void Saveas_Click(Form& form);
