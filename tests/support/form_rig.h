// A whole Form for tests of the transfers and the port check: in-memory fields, recording fakes, and
// a file dialog and profile store that fail the test when touched.
#pragma once

#include <gtest/gtest.h>

#include "rigs.h"

struct FailsTheTest {
    static void touched(const char* part) { ADD_FAILURE() << part << " touched"; }
};

using UntouchedProfileStore = UntouchedProfileStoreOf<FailsTheTest>;
using FormRig = TransferRigOf<FailsTheTest>;
