// A file replaced without ever being left half written, and without losing what the old file had:
// for profiles, the log and anything else that must never be torn or lost.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "file_handle.h"

// Puts all of bytes into the open file or raises Failure. Tests put one in that fails part-way.
using WriteStep = std::function<void(HANDLE file, const std::string& bytes)>;

// A new file, and one whose successor keeps all it had (a plain file of one link, its attributes,
// owner and permissions), is written to a new file beside it that then takes its place; any other,
// and one in a folder that takes no new file, is rewritten in place and given its old bytes back
// when the write fails. A read-only file or a folder in its place is refused as access denied. On
// any failure the old file is as it was, no new file is left, and Failure is raised.
void replaceFile(const std::string& path, const std::string& bytes, const WriteStep& writeStep = writeAll);
