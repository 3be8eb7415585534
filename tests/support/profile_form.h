// A whole Form for tests of the profile commands: in-memory fields, a fake dialog, a store of the
// test's choice, and a serial port and shell that fail the test when touched.
#pragma once

#include "form_rig.h"

using ProfileForm = ProfileRigOf<FailsTheTest>;
