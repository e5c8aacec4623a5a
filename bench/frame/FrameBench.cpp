// The whole-frame benchmark: the real game state in the kernel's real window, with a large machine
// running, and the start-up and peak memory of that session.
//
// Usage: bench_frame [--launched-at NS] [--frames N] [--run-dir DIR]
//   --launched-at  the CLOCK_REALTIME in nanoseconds just before this process was started (the
//                  caller's `date +%s%N`); start-up is measured from there, otherwise from main.
//   --frames       measured frames (default 1000), after kWarmUpFrames of warm-up.
//   --run-dir      where the built run files are (default: this build's run directory).
// Needs a display (run it under tests/support/with-xvfb). Prints one figure per line as
// "name value", then exits 0; exits 1 when the machine or the run was not what was asked for.
#include "FrameProbe.h"
#include "LargeMachine.h"

#include "game/Fulcrix.h"
#include "kernel/EntryGuard.h"
#include "kernel/MessageBox.h"
#include "kernel/SDLKernel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The machine of the benchmark and its seed.
constexpr MachineSize kLargeMachine{1000, 300, 50};
constexpr std::uint32_t kSeed = 20240611;

// The window of the default config.cfg, pixels.
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

// Frames run before measuring, so the machine is falling and the caches are warm.
constexpr int kWarmUpFrames = 60;
constexpr int kDefaultMeasuredFrames = 1000;

struct Options {
    long long launchedAtNs = -1;
    int frames = kDefaultMeasuredFrames;
    std::string runDir = FULCRIX_RUN_DIR;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--launched-at") {
            options.launchedAtNs = std::atoll(argv[i + 1]);
        } else if (name == "--frames") {
            options.frames = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--run-dir") {
            options.runDir = argv[i + 1];
        }
    }
    return options;
}

long long realtimeNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A fresh working directory with the run files and a config.cfg for the default window; the
// process changes into it, since the game reads its files and writes its log there.
fs::path enterRunDirectory(const std::string& runDir) {
    std::string pattern = (fs::temp_directory_path() / "fulcrix-frame-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
        std::perror("bench_frame: mkdtemp");
        std::exit(1);
    }
    const fs::path dir(made);
    for (const char* name : {"beam.png", "spring.png", "spinner.png", "ground.png", "font.ttf"}) {
        fs::copy_file(fs::path(runDir) / name, dir / name);
    }
    std::ofstream(dir / "config.cfg") << "ScreenWidth: " << kWindowWidth
                                      << "\nScreenHeight: " << kWindowHeight << "\nFullscreen: 0\n";
    fs::current_path(dir);
    return dir;
}

// The value below which the given fraction of the sorted samples lie (nearest rank).
double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * samples.size()));
    return samples[std::min(samples.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
}

} // namespace

int main(int argc, char** argv) {
    const auto mainEntered = FrameProbe::Clock::now();
    const long long mainEnteredNs = realtimeNs();
    const Options options = parseOptions(argc, argv);
    const fs::path dir = enterRunDirectory(options.runDir);

    // A failed check must not wait for a person: report it and stop.
    setMessageBoxHandler(
        [](const std::string& caption, const std::string& text, MessageBoxButtons) {
            std::fprintf(stderr, "bench_frame: %s: %s\n", caption.c_str(), text.c_str());
            return MessageBoxResult::Abort;
        });

    // The entry point's own sequence, with the probe between the kernel and the game.
    Fulcrix& game = Fulcrix::instance();
    FrameProbe probe(game, kLargeMachine, kSeed, kWarmUpFrames, options.frames);
    guardedMain([&] {
        SDLKernel* kernel = new SDLKernel(&probe);
        // The frame's cost, not the display's rate: no sleep between frames.
        kernel->setFramePacing(false);
        kernel->run();
        delete kernel;
    });
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);

    // Start-up: from the launch (or from main) to the first frame swapped.
    const auto msSinceMain = [&](FrameProbe::Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - mainEntered).count();
    };
    const double launchToMainMs =
        options.launchedAtNs >= 0 ? (mainEnteredNs - options.launchedAtNs) / 1e6 : 0.0;

    const MachineSize& built = probe.built();
    std::printf("machine_beams %d\nmachine_springs %d\nmachine_engines %d\n", built.beams,
                built.springs, built.engines);
    std::printf("window %dx%d\n", kWindowWidth, kWindowHeight);
    std::printf("frames_measured %zu\n", probe.frameMs().size());
    std::printf("simulated_s %.2f\n", probe.simulatedSeconds());
    std::printf("beams_in_world_at_end %d\n", probe.beamsInWorld());
    std::printf("frame_median_ms %.3f\n", median(probe.frameMs()));
    std::printf("frame_p99_ms %.3f\n", percentile(probe.frameMs(), 0.99));
    std::printf("update_median_ms %.3f\n", median(probe.updateMs()));
    std::printf("cpu_per_frame_ms %.3f\n", probe.cpuMsPerFrame());
    std::printf("startup_from %s\n", options.launchedAtNs >= 0 ? "launch" : "main");
    std::printf("startup_init_done_ms %.1f\n",
                launchToMainMs + msSinceMain(probe.firstFrameBegun()));
    std::printf("startup_ms %.1f\n", launchToMainMs + msSinceMain(probe.firstFrameSwapped()));
    std::printf("startup_rss_mb %.1f\n", probe.startUpResidentKb() / 1024.0);
    std::printf("peak_rss_mb %.1f\n", probe.peakResidentKb() / 1024.0);

    const bool asked = built.beams == kLargeMachine.beams &&
                       built.springs == kLargeMachine.springs &&
                       built.engines == kLargeMachine.engines;
    if (!asked || !probe.stillRunning()) {
        std::fprintf(stderr,
                     "bench_frame: the machine (%d beams, %d springs, %d engines) or "
                     "its run was not the one asked for\n",
                     built.beams, built.springs, built.engines);
        return 1;
    }
    return 0;
}
