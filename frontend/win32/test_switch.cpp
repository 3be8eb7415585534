/*
 * Compares an environment variable with exactly "1"; an unset one compares unequal.
 */
#include "test_switch.h"

#include "system_strings.h"

bool testSwitchOn(const wchar_t* name)
{
    return environmentVariable(name) == L"1";
}
