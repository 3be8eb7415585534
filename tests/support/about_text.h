// The About box's text as the user must read it, written out here rather than taken from the program,
// for the tests that show it in the window and through the routing.
#pragma once

constexpr const char* expectedAboutText =
    "Dovra vs 1.1 - A GUI interface for the Pilot-Xfer program Win32 version (Pilot-Xfer is required in order to "
    "use this program and it must be in the path)\r"
    "This program is given out free of charge under the MIT License, as is and without warranty of any kind.\r"
    "You are completely responsible for anything that happens to you, your computer, your friend's computer, and "
    "anyone's anything as a result of using, downloading or doing anything with this program!\r"
    "Written by the Dovra developers; you are welcome to use it freely and to pass it on.\r"
    "If you need help, please consult the Pilot-Xfer documentation";
