// The longest a window's thread keeps a message waiting while something runs: the log's entry or
// a transfer's reports.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "stopwatch.h"

// WM_NULL sent back to back to the window until stopped; the longest round trip.
class StallWatch {
public:
    // A round trip is given up after this long, which counts as a stall that long.
    static constexpr unsigned longestRoundTripMs = 20000;

    explicit StallWatch(HWND window)
        : thread_([this, window] {
              while (!stop_) {
                  const Stopwatch roundTrip;
                  DWORD_PTR answer = 0;
                  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, longestRoundTripMs, &answer);
                  longest_ = std::max(longest_.load(), roundTrip.milliseconds());
              }
          })
    {
    }
    ~StallWatch() { stop(); }

    // Waits for the round trip under way, which may still be held by the stall.
    double stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return longest_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> longest_{0};
    std::thread thread_;
};
