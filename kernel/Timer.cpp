/*
 * A stopwatch on steady_clock. The first Timer built stores the counter's ticks per second in the
 * shared sFrequency, each Timer keeps its own start reading, and getElapsed divides the ticks
 * since then by that frequency.
 */
#include "kernel/Timer.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// One reading of the monotonic counter, in its own ticks.
std::int64_t readCounter() {
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

} // namespace

std::int64_t Timer::sFrequency = 0;
bool Timer::sFrequencyKnown = false;

Timer::Timer() {
    if (!sFrequencyKnown) {
        sFrequency = static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
        sFrequencyKnown = true;
    }
    mStart = readCounter();
}

float Timer::getElapsed() {
    const std::int64_t ticks = readCounter() - mStart;
    // With a period of 1/1000000000 second, sFrequency is 1000000000, so 1500000000 ticks give
    // 1.5.
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(sFrequency));
}

void Timer::reset() {
    mStart = readCounter();
}
