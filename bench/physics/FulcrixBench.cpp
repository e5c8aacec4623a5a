// The game's own step on the pile: exactly what the game runs, broad phase included.
#include "Pile.h"

namespace {

void BM_Fulcrix(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PhysicsBench::measurePile(
        state, count, [count] { return PhysicsBench::makePile(count); },
        [](Scenes::Scene& pile) { pile.run(PhysicsBench::kSteps, PhysicsBench::kStepTime); });
}

} // namespace

BENCHMARK(BM_Fulcrix)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
