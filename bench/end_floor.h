// What the bench and the end floor agree on: the message that has the floor start a child, and its
// title, which ends with the number of children that have ended.
#pragma once

#include <windows.h>

constexpr UINT endFloorStart = WM_APP;
constexpr const char* endFloorTitle = "Ended: ";
