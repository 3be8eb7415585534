// Waiting for something another thread or process brings about, with a limit, for the tests and
// the measurements.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

constexpr unsigned long patience = 10000;  // milliseconds for anything to appear, change or end

// Polls until the condition holds or the time is up; true when it held.
inline bool waitFor(const std::function<bool()>& condition, unsigned long timeoutMs = patience)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
