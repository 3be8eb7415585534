// The system's dialog for choosing a folder: the file dialog in its folder mode, or where the system
// has none, the older folder browser.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The folder confirmed, or nothing when the user cancelled; starts in `startIn`. COM and the shell
// are loaded when first asked for. Raises when the dialog itself fails.
std::optional<std::wstring> askForFolder(HWND owner, const std::wstring& startIn);
