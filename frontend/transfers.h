// The ten transfer operations: checks, the command file for pilot-xfer, its start and activation.
#pragma once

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

// Line 2 of the command file as cmd must read it: what pilot-xfer receives as its arguments is the
// text as typed, and nothing in it can end the command or start another. Outside double quotes
// & | < > ^ are escaped with a caret; inside they are left alone. %NAME% stays a variable reference;
// any other percent sign is doubled, so that no substring, replacement or batch-argument expansion
// can rewrite the line before cmd splits it. CR, LF, NUL and Ctrl-Z, which would end or cut the
// line, become blanks.
std::string escapeForCmd(const std::string& line);
