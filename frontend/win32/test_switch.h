// Switches that only tests turn on, to reach paths that a healthy system never takes.
#pragma once

// On when the environment variable of that name holds "1".
bool testSwitchOn(const wchar_t* name);
