// Field rules: presence checks and normalisation of the text fields, the port and speed choices,
// and Clear Fields.
#pragma once

#include <cstdint>
#include <string>

#include "form_fields.h"
#include "msg_box.h"

// The ASCII letters upper-cased; every other byte, UTF-8 included, stays as it is.
std::string upperCase(std::string value);

// Removes leading and trailing blanks (the space character only; tabs stay).
std::string trimBlanks(const std::string& value);

// Trims the field named by the key and removes one final backslash; true when text is left. The key
// comes back upper-cased and trimmed. Texts are UTF-8.
bool checkvars(FormFields& fields, std::string& var2check);

// The checkvars key of a field: "BDIR", "FNAME" or "DBNAME".
std::string keyOf(TextField field);

// checkval 0: the exclude check, "0" (after its message) or "-1".
// checkval 1: the exclude argument, " -e " and the trimmed FNAME, or "".
std::string getexclude(FormFields& fields, MsgBox& msgBox, int16_t checkval);

// The selected port, 1 to 4; 1 when none is selected.
int16_t getcom(const FormFields& fields);

// The selected speed in bits per second; 9600 when none is selected.
int32_t getspeed(const FormFields& fields);

void clearem_Click(FormFields& fields);

// The speeds of the SPEED buttons, in index order.
constexpr int32_t speedTable[] = {2400, 4800, 9600, 19200, 38400, 57600};
