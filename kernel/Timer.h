// A stopwatch on the monotonic clock, giving seconds as a 32-bit float.
#pragma once

#include <cstdint>

class Timer {
public:
    Timer();
    virtual float getElapsed();
    virtual void reset();

private:
    std::int64_t mStart;
    static std::int64_t sFrequency; // ticks per second of the counter
    static bool sFrequencyKnown;
};
