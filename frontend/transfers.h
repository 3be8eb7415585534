// The ten transfer operations: checks, the command file for pilot-xfer, its start and activation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "form.h"

// Each takes the clicked button's element number, which none of them uses.
void Backup_Click(Form& form, int16_t Index);
void Restore_Click(Form& form, int16_t Index);
void Update_Click(Form& form, int16_t Index);
void Sync_Click(Form& form, int16_t Index);
void Fetch_Click(Form& form, int16_t Index);
void Merge_Click(Form& form, int16_t Index);
void Install_Click(Form& form, int16_t Index);
void Delete_Click(Form& form, int16_t Index);
void List_Click(Form& form, int16_t Index);
void Purge_Click(Form& form, int16_t Index);

// Line 2 of the command file, so that what pilot-xfer receives is the text as typed, with its
// variable references replaced by their values:
// - Variables are expanded before the line is escaped, never by cmd. Each %NAME% is replaced with
//   its value in the environment the interpreter inherits, %PILOTRATE% with the speed that line 1
//   sets and %CD% with the working folder. The name is the text between the two percent signs,
//   whatever it holds (blanks and & | < > ^ " too), as cmd reads it. These arrive as typed: a
//   reference to a variable that is not set, a typed %%, and cmd's substring and replacement forms
//   %NAME:...% (a name with a colon), each as one reference whose closing sign opens nothing, so a
//   reference after it is expanded as it would be by cmd once that variable is set. A percent sign
//   followed by a digit, * or ~ is a batch argument to cmd: those two characters arrive as typed and
//   the next percent sign may open a reference.
// - CR, LF, NUL and Ctrl-Z, which would end or cut the line, become blanks in each field once it is
//   expanded, so they make the same arguments however they came: typed, pasted, from a profile or
//   from a variable. A field, or the exclude list's name, that is then empty or blanks alone is
//   refused with the message of an empty field.
// - The directory and the exclude list's name each name one path: when it holds a blank or a tab
//   and no double quote (after the expansion), it is written in double quotes, with the backslashes
//   before the closing quote doubled, as the C runtime splits a command line. A text with a double
//   quote of its own is passed as typed. The lists of Install, Merge, Fetch and Delete stay as
//   typed, since blanks separate their names.
// - Then escapeForCmd escapes the result: outside double quotes & | < > ^ get a caret, inside they
//   are left alone, and every percent sign that is left is doubled. So no value can split the line.
//   CR, LF, NUL and Ctrl-Z that are still there become blanks.
std::string escapeForCmd(const std::string& line);

// The text with its variable references replaced as line 2 replaces those of a field, %PILOTRATE%
// with the chosen speed.
std::string expandedVariables(const Form& form, const std::string& typed);

// The field's text after the flag of line 2 as pilot-xfer receives it: expanded, what would end the
// line made blanks, and the directory as one argument.
std::string fieldAsReceived(const Form& form, TextField field, const std::string& text);
