// The claim on a serial port that one transfer at a time holds, across every Dovra window of the session.
#pragma once

#include <windows.h>

#include <string>
#include <variant>

#include "command_file_win32.h"
#include "shell.h"

// What holds a port's claim, and names the transfer that holds it.
struct PortRecord;

// The claim is the named mutex "Local\Dovra-port-COM<n>", and beside it a record,
// "Local\Dovra-port-COM<n>-record", that tells whether a transfer holds the port and which. Both
// live while any process has them open: the window that claimed the port, and the transfer's
// console owner, which gets copies, so that a killed window's claim lasts exactly as long as its
// transfer runs. The mutex also keeps two windows from reading and writing the record at once; it
// is held only for that, so a mutex that is not given back within a glance is another program's: it
// is not waited for, which would stop the window thread for as long as that program pleases.
class PortClaimWin32 {
public:
    // The claim for the operation's transfer, or what holds the port.
    static std::variant<PortClaimWin32, PortHolder> take(int port, const std::string& operation);

    // The port is free again once this claim goes, whoever still has the objects open.
    ~PortClaimWin32();
    PortClaimWin32(PortClaimWin32&& other) noexcept;
    PortClaimWin32& operator=(PortClaimWin32&&) = delete;
    PortClaimWin32(const PortClaimWin32&) = delete;
    PortClaimWin32& operator=(const PortClaimWin32&) = delete;

    // The process holds copies until it ends, even if this program ends first.
    void shareWith(HANDLE process) const;

private:
    PortClaimWin32(Claim lock, Claim mapping, PortRecord* record);

    Claim lock_;
    Claim mapping_;
    PortRecord* record_;
};
