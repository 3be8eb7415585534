// Both steps go through what the profile commands use, so that a log is asked for, replaced and
// refused as a profile is.
#include "log_saving_win32.h"

#include "careful_replace.h"
#include "file_dialog_win32.h"

std::optional<std::string> LogSavingWin32::chooseName(const std::string& filter, const std::string& extension)
{
    FileDialogWin32 dialog;
    dialog.owner(owner_);
    return dialog.askToSave({filter, 1, extension, {}});
}

void LogSavingWin32::write(const std::string& path, const std::string& bytes)
{
    replaceFile(path, bytes);
}
