// The ten transfer operations: checks, the command file for pilot-xfer, its start and activation.
#pragma once

#include <cstdint>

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
