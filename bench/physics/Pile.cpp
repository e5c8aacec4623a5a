/*
 * Builds the shared pile (ground, then count beams from the fixed seed) and reads the three clocks
 * measurePile compares, each in nanoseconds.
 */
#include "Pile.h"

#include <ctime>

namespace PhysicsBench {

std::unique_ptr<Scenes::Scene> makePile(int count) {
    auto scene = std::make_unique<Scenes::Scene>();
    scene->addGround();
    Scenes::dropBeams(*scene, count, kPileSeed);
    return scene;
}

namespace {

std::int64_t clockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    // Widened to 64 bits before scaling, so 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

std::int64_t threadCpuNs() {
    return clockNs(CLOCK_THREAD_CPUTIME_ID);
}

std::int64_t processCpuNs() {
    return clockNs(CLOCK_PROCESS_CPUTIME_ID);
}

std::int64_t wallNs() {
    return clockNs(CLOCK_MONOTONIC);
}

} // namespace PhysicsBench
