// Dovra started with the stand-in pilot-xfer on its path, its fields filled so that every one of
// the ten transfers goes through, on the test serial port COM3.
#pragma once

#include <cstddef>

#include "bench_paths.h"
#include "dovra_driver.h"
#include "stand_in_world.h"

class TransferRig {
public:
    // Raises Failure, or the driver's error, when Dovra does not come up ready. Each pilot-xfer
    // prints this many lines.
    explicit TransferRig(const BenchPaths& paths, int linesPrinted = 0);

    // Clicks a transfer button and waits until that transfer is accounted for: the stand-in has
    // logged it, the interpreter has ended and the window has taken its end. Returns the
    // milliseconds from the click to the record. Raises Failure when no record comes.
    double transfer(int buttonId) const;

    // Waits until the transfer that a click on the button started, when the stand-in had logged
    // this many records, is accounted for as transfer() waits for it. Raises Failure.
    void awaitEnd(std::size_t recordsBefore, int buttonId) const;

    const StandInWorld& standIn() const { return standIn_; }
    const driver::Dovra& dovra() const { return dovra_; }

private:
    void waitForRecord(std::size_t recordsBefore, int buttonId) const;
    void waitForEndTaken() const;

    StandInWorld standIn_;
    driver::Dovra dovra_;
};

// The directory the rig types into BDIR; the command file Backup writes from the rig's fields.
extern const char* const rigDirectory;
extern const char* const rigBackupCommandFile;
