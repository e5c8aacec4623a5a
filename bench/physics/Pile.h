// The physics benchmarks' scene and measurement, shared by every engine measured on it.
//
// The pile is the level's five ground pieces and count beams dropped over the level (the shared
// test scene Scenes::dropBeams: width 2, length in [2, 16] from a fixed seed, mass = length,
// random angles, centres over x in [4, 56] and y in [8, 36]); the run is kSteps steps of
// kStepTime seconds, in which the beams fall, land and settle. Each engine builds its own copy of
// the pile outside the measured time, runs the steps inside it, and reports the thread's CPU time
// per beam per step in the counter "ns_per_beam_step".
#pragma once

#include "support/Scenes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace PhysicsBench {

constexpr std::uint32_t kPileSeed = 1;
constexpr int kSteps = 600;
constexpr float kStepTime = 1.0f / 60.0f;

// The level with count beams dropped over it, in a world of its own.
std::unique_ptr<Scenes::Scene> makePile(int count);

// The processor time this thread has used, of every thread of the process, and the time on a
// steady clock, nanoseconds.
std::int64_t threadCpuNs();
std::int64_t processCpuNs();
std::int64_t wallNs();

// What ns_per_beam_step reports.
enum class Measure { ThreadCpu, Wall };

// Runs the benchmark loop: per iteration, prepare() outside the measured time, then run() timed.
// Sets the counters from the measured time of every iteration.
template <class Prepare, class Run>
void measurePile(benchmark::State& state, int count, Prepare prepare, Run run,
                 Measure measure = Measure::ThreadCpu) {
    std::int64_t threadNs = 0;
    std::int64_t processNs = 0;
    std::int64_t clockNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pile = prepare();
        state.ResumeTiming();
        const std::int64_t threadStart = threadCpuNs();
        const std::int64_t processStart = processCpuNs();
        const std::int64_t clockStart = wallNs();
        run(*pile);
        clockNs += wallNs() - clockStart;
        processNs += processCpuNs() - processStart;
        threadNs += threadCpuNs() - threadStart;
        state.PauseTiming();
        pile.reset();
        state.ResumeTiming();
    }
    const double beamSteps = static_cast<double>(state.iterations()) * count * kSteps;
    state.counters["thread_ns"] = static_cast<double>(threadNs) / beamSteps;
    state.counters["cpu_ns"] = static_cast<double>(processNs) / beamSteps;
    state.counters["wall_ns"] = static_cast<double>(clockNs) / beamSteps;
    state.counters["ns_per_beam_step"] =
        static_cast<double>(measure == Measure::Wall ? clockNs : threadNs) / beamSteps;
}

} // namespace PhysicsBench
