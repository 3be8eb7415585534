// The chooser of databases: a small dialog, modal to the main window, with the names the newest
// List printed in a list that takes several at once, and OK and Cancel.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "choosers.h"

// The indexes chosen, rising, or nothing when the user cancelled (Cancel, Escape or the close box).
// The dialog is made from a template in memory, so that it needs no resource of the program's.
std::optional<std::vector<std::size_t>> askForDatabases(HWND owner, const DatabaseChoice& choice);
