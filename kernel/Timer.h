// A stopwatch on the monotonic clock (std::chrono::steady_clock), giving seconds as a 32-bit
// float. Its owner deletes it as a Timer: the class is final, its destructor not virtual.
#pragma once

#include <cstdint>

class Timer final {
public:
    Timer();
    virtual float getElapsed();
    virtual void reset();

private:
    std::int64_t mStart;
    static std::int64_t sFrequency; // ticks per second of the counter
    static bool sFrequencyKnown;
};
