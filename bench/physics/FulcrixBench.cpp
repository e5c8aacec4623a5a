// The game's own step on the pile: exactly what the game runs, broad phase included, on one
// thread and on every hardware thread of the machine.
#include "Pile.h"

#include "physics/ThreadTuning.h"

#include <thread>

namespace {

// BM_Fulcrix/<N>/<threads>: the step as the game runs it, on the given number of threads (which
// it uses only from PhysicsSystem::kMinBodiesForThreads bodies on).
void BM_Fulcrix(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::size_t threads = static_cast<std::size_t>(state.range(1));
    auto prepare = [count, threads] {
        auto pile = PhysicsBench::makePile(count);
        pile->world.setThreadCount(threads);
        return pile;
    };
    PhysicsBench::measurePile(
        state, count, prepare,
        [](Scenes::Scene& pile) { pile.run(PhysicsBench::kSteps, PhysicsBench::kStepTime); },
        threads > 1 ? PhysicsBench::Measure::Wall : PhysicsBench::Measure::ThreadCpu);
}

// BM_FulcrixAnySize/<N>/<threads>: the step on the given number of threads whatever the number of
// bodies, in wall time, to find from how many bodies the threads pay.
void BM_FulcrixAnySize(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::size_t threads = static_cast<std::size_t>(state.range(1));
    auto prepare = [count, threads] {
        auto pile = PhysicsBench::makePile(count);
        pile->world.setThreadCount(threads);
        Physics::ThreadTuning::setMinBodiesForThreads(pile->world, 0);
        return pile;
    };
    PhysicsBench::measurePile(
        state, count, prepare,
        [](Scenes::Scene& pile) { pile.run(PhysicsBench::kSteps, PhysicsBench::kStepTime); },
        PhysicsBench::Measure::Wall);
}

// One thread and every hardware thread (at least 2, so that the threaded step is measured).
long allThreads() {
    const unsigned count = std::thread::hardware_concurrency();
    return count > 2 ? static_cast<long>(count) : 2;
}

void sizesAndThreads(benchmark::internal::Benchmark* benchmark, std::initializer_list<long> sizes) {
    for (long size : sizes) {
        for (long threads : {1L, allThreads()}) {
            benchmark->Args({size, threads});
        }
    }
}

} // namespace

BENCHMARK(BM_Fulcrix)->Apply([](benchmark::internal::Benchmark* b) {
    sizesAndThreads(b, {10, 100, 1000, 10000});
});
BENCHMARK(BM_FulcrixAnySize)->Apply([](benchmark::internal::Benchmark* b) {
    sizesAndThreads(b, {128, 256, 384, 512, 768});
});
