// Field rules: presence checks and normalisation of the text fields, the port and speed choices,
// and Clear Fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "form_fields.h"
#include "msg_box.h"

// The ASCII letters upper-cased; every other byte, UTF-8 included, stays as it is.
std::string upperCase(std::string value);

// Removes leading and trailing blanks (the space character only; tabs stay).
std::string trimBlanks(const std::string& value);

// Trims the field named by the key and removes one final backslash; true when text is left. The key
// comes back upper-cased and trimmed. Texts are UTF-8.
bool checkvars(FormFields& fields, std::string& var2check);
// The text checkvars leaves in a field: blanks trimmed, one final backslash removed.
std::string normalisedField(const std::string& typed);

// The checkvars key of a field: "BDIR", "FNAME" or "DBNAME".
std::string keyOf(TextField field);

// checkval 0: the exclude check, "0" (after its message) or "-1".
// checkval 1: the exclude argument, " -e " and the trimmed FNAME, or "".
std::string getexclude(FormFields& fields, MsgBox& msgBox, int16_t checkval);

// The ports a user can name, COM1 to this.
constexpr int16_t highestPort = 256;

// The port a text names: a number, or "COM" and a number, in any letter case and with blanks
// around; nothing unless it names a port from 1 to highestPort.
std::optional<int16_t> portNamed(const std::string& typed);

// "COM" and the number, as the system names a port.
std::string portCaption(int16_t port);

// The port named in the box beside "Other", or nothing.
std::optional<int16_t> otherPortNumber(const FormFields& fields);

// The ports above COM4 among the system's names, for the list beside "Other": each once, in the
// order of their numbers, named COMn as every other place names them. Names that are no port
// are left out.
std::vector<std::string> otherPortChoices(const std::vector<std::string>& systemNames);

// The selected port, 1 to highestPort: the button's number, or the one in Other's box when Other is
// selected; 1 when none is selected or the box names no port.
int16_t getcom(const FormFields& fields);

// The port option that getcom reads: the last one selected, 0 (COM1) when none is.
int chosenPortOption(const FormFields& fields);

// The selected speed in bits per second; 9600 when none is selected.
int32_t getspeed(const FormFields& fields);

void clearem_Click(FormFields& fields);

// The speeds of the SPEED buttons, in index order.
constexpr int32_t speedTable[] = {2400, 4800, 9600, 19200, 38400, 57600};
