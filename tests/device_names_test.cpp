// Which names reach a device or a pipe instead of a file on disk, and the refusal before any open.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "device_names.h"
#include "failure.h"

namespace {

// Runs namesDevice and refuseDevice over one table of device names and one of names on disk, and
// requires the two functions to agree. For a device the refusal must throw a Failure with a fixed
// number and text; for a file it must return quietly. The tables fix the rule from both sides, so
// a change to the matching shows up either as a device let through or as an ordinary file refused.
struct NameCase {
    std::string path;
    bool device;
};

// The brackets make a trailing blank, as in "COM1 ", and the empty path visible in the output.
void PrintTo(const NameCase& c, std::ostream* out) { *out << "[" << c.path << "]"; }

class DeviceName : public testing::TestWithParam<NameCase> {};

TEST_P(DeviceName, IsToldFromAFileOnDisk)
{
    EXPECT_EQ(namesDevice(GetParam().path), GetParam().device);
    if (GetParam().device) {
        try {
            refuseDevice(GetParam().path);
            // Reached only when refuseDevice returns. It records the failure without throwing, so
            // the handler below is not entered by it.
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), notDiskFile);
            EXPECT_EQ(failure.description(), "The name is that of a device or a pipe, not of a file on disk");
        }
    } else {
        EXPECT_NO_THROW(refuseDevice(GetParam().path));
    }
}

// The last part of the path counts, in any letter case, up to its first dot or colon and without
// trailing blanks: "COM1 . pxf" comes down to COM1. The bytes C2 B9, C2 B2 and C2 B3 are the
// superscript digits 1, 2 and 3 in UTF-8, which count as port digits.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceName, testing::Values(
    NameCase{"COM1", true},
    NameCase{"com9", true},
    NameCase{"LPT1", true},
    NameCase{"lpt9.txt", true},
    NameCase{"CON", true},
    NameCase{"prn.pxf", true},
    NameCase{"Aux.PXF", true},
    NameCase{"nul", true},
    NameCase{"CONIN$", true},
    NameCase{"conout$.log", true},
    NameCase{"COM1.pxf", true},
    NameCase{"COM1.tar.gz", true},
    NameCase{"COM1 ", true},
    NameCase{"COM1...", true},
    NameCase{"COM1 . pxf", true},
    NameCase{"COM1:", true},
    NameCase{"COM1:9600,n,8,1", true},
    NameCase{"C:\\w5\\COM1.pxf", true},
    NameCase{"C:/w5/aux.pxf", true},
    NameCase{"C:NUL", true},
    NameCase{"..\\..\\nul.txt", true},
    NameCase{"\\\\server\\share\\LPT3.pxf", true},
    NameCase{"COM\xC2\xB9", true},
    NameCase{"lpt\xC2\xB2.pxf", true},
    NameCase{"C:\\x\\com\xC2\xB3 .txt", true},
    NameCase{"\\\\.\\COM12", true},
    NameCase{"\\\\.\\C:", true},
    NameCase{"//./pipe/dovra", true},
    NameCase{"\\\\.\\PhysicalDrive0", true},
    NameCase{"\\\\?\\COM1", true},
    NameCase{"\\\\?\\GLOBALROOT\\Device\\Serial0", true},
    NameCase{"\\??\\C:\\x.pxf", true},
    NameCase{"\\\\localhost\\pipe\\dovra", true},
    NameCase{"\\\\127.0.0.1\\PIPE\\x.pxf", true},
    NameCase{"\\\\host\\mailslot\\m", true},
    // Any one character before a colon is a drive to the system, whose relative path the name is.
    NameCase{"1:NUL", true},
    NameCase{"[:COM1", true},
    NameCase{"_:AUX.txt", true},
    NameCase{"\xC3\xA9:con", true},
    NameCase{"\\\\?\\UNC\\host\\pipe\\x", true},
    NameCase{"\\\\?\\unc\\localhost\\MailSlot\\m", true}));

// Near misses that must stay files: COM10 has two digits, CONSOLE goes on after CON, and a device
// name as a folder or after a leading blank does not count. The four-byte character before :NUL
// takes two UTF-16 units, so it is no drive letter.
INSTANTIATE_TEST_SUITE_P(Files, DeviceName, testing::Values(
    NameCase{"home.pxf", false},
    NameCase{"C:\\My Profiles\\home.pxf", false},
    NameCase{"COM10", false},
    NameCase{"COM0.pxf", false},
    NameCase{"LPT", false},
    NameCase{"COM1a.pxf", false},
    NameCase{"xCOM1.pxf", false},
    NameCase{"CONSOLE.pxf", false},
    NameCase{"NULL", false},
    NameCase{"COM\xC2\xB4", false},
    NameCase{"COM\xC2\xB9\xC2\xB9", false},
    NameCase{"C:\\COM1\\home.pxf", false},
    NameCase{"C:\\nul\\", false},
    NameCase{"C:\\x\\ COM1.pxf", false},
    NameCase{"", false},
    NameCase{"C:", false},
    NameCase{"\\\\?\\C:\\Profiles\\home.pxf", false},
    NameCase{"\\\\?\\UNC\\server\\share\\home.pxf", false},
    NameCase{"\\\\server\\share\\home.pxf", false},
    NameCase{"\\\\server\\pipes\\home.pxf", false},
    NameCase{"C:\\pipe\\x.pxf", false},
    NameCase{"home.pxf:COM1", false},
    NameCase{"\xF0\x9F\x98\x80:NUL", false},
    NameCase{"\\\\?\\UNC\\host\\pipes\\x", false}));

}  // namespace
