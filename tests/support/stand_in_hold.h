// A hold on the stand-in pilot-xfer: one started with DOVRA_STAND_IN_HOLD naming the hold waits,
// after it has printed, until the hold is released (a minute at most), so that its transfer runs
// on until the test has seen what it waits for.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class StandInHold {
public:
    StandInHold() = default;
    ~StandInHold() { release(); }
    StandInHold(const StandInHold&) = delete;
    StandInHold& operator=(const StandInHold&) = delete;

    const std::string& name() const { return name_; }
    void release() const { SetEvent(event_.get()); }
    // Holds the stand-ins that start from now on; those already released run on.
    void rearm() const { ResetEvent(event_.get()); }

private:
    static inline int made_ = 0;
    // A name of its own: a stand-in of an earlier hold may still keep that one's released event.
    std::string name_ = "DovraStandInHold-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made_);
    std::unique_ptr<void, decltype(&CloseHandle)> event_{CreateEventA(nullptr, TRUE, FALSE, name_.c_str()),
                                                          &CloseHandle};
};
