// bench_physics: ns per beam per step of the game's physics, its arithmetic floor and Box2D (when
// built with it) on the same pile. Every benchmark runs kRepetitions times and reports the mean,
// median and spread of its repetitions; flags given on the command line override these defaults.
#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const kDefaultFlags[] = {"--benchmark_repetitions=5",
                                     "--benchmark_report_aggregates_only=true"};

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    for (const char* flag : kDefaultFlags) {
        args.push_back(const_cast<char*>(flag));
    }
    args.insert(args.end(), argv + 1, argv + argc); // later flags win
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
