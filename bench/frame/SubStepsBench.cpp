// The sub-step bound on the frame benchmark's large machine: what it costs and what it decides.
//
// Usage: bench_substeps [--seconds S]
// Builds the large machine of bench_frame (1000 beams, 300 springs, 50 engines, the same seed)
// in a game state of its own, without a window, starts the run and steps it as update does, in
// frames of a fixed length: 4 ms (the benchmark's frames on a quiet machine), 1/60 s and 50 ms.
// After a second of warm-up, for S simulated seconds (default 8), it prints per frame length, as
// "name value" lines: the processor time of subStepsFor and of the frame's steps (this thread,
// microseconds per frame, 1 thread for the world), the sub-steps per frame, and the farthest any
// vertex moved in one step (the world's limit is half a beam's width).
#include "LargeMachine.h"

#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "kernel/MessageBox.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr MachineSize kLargeMachine{1000, 300, 50};
constexpr std::uint32_t kSeed = 20240611;
constexpr float kWarmUpSeconds = 1.0f;

double threadMicroseconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e6 + static_cast<double>(used.tv_nsec) / 1e3;
}

// How far a vertex of the body moved in its last integration, the farthest of its vertices.
float lastTravel(const Physics::Body& body) {
    const Physics::Transform before(body.mPrevious.position, body.mPrevious.angle);
    const Physics::Transform after(body.mCurrent.position, body.mCurrent.angle);
    float farthest = 0.0f;
    for (const Vec2& vertex : *body.mShape) {
        farthest = std::fmax(farthest, (after.toWorld(vertex) - before.toWorld(vertex)).length());
    }
    return farthest;
}

void run(float frame, float seconds) {
    Fulcrix game;
    game.createLevel();
    buildLargeMachine(game, kLargeMachine, kSeed);
    game.mSpringBody = nullptr;
    game.keyDown(nullptr, Key::kSpace);
    game.mPhysics->setThreadCount(1);

    double boundUs = 0.0;
    double stepsUs = 0.0;
    long steps = 0;
    int frames = 0;
    float farthest = 0.0f;
    const int warmUp = int(kWarmUpSeconds / frame);
    const int total = warmUp + int(seconds / frame);
    for (int i = 0; i < total; ++i) {
        // As the running game's update steps the world (no beam is grabbed).
        const double start = threadMicroseconds();
        const int n = game.mPhysics->subStepsFor(frame);
        const double bound = threadMicroseconds();
        float travel = 0.0f;
        for (int k = 0; k < n; ++k) {
            game.mPhysics->step(frame / float(n));
            if (i >= warmUp && game.mPhysics->earlyEnds() == 0) {
                const double paused = threadMicroseconds();
                for (const Physics::Body* beam : game.mBeams) {
                    travel = std::fmax(travel, lastTravel(*beam));
                }
                stepsUs -= threadMicroseconds() - paused;
            }
        }
        game.mTime += frame;
        if (i >= warmUp) {
            boundUs += bound - start;
            stepsUs += threadMicroseconds() - bound;
            steps += n;
            ++frames;
            farthest = std::fmax(farthest, travel);
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame_%.4fs", double(frame));
    std::printf("%s_bound_us %.1f\n", name, boundUs / frames);
    std::printf("%s_steps_us %.1f\n", name, stepsUs / frames);
    std::printf("%s_substeps %.3f\n", name, double(steps) / frames);
    std::printf("%s_farthest_travel %.3f\n", name, double(farthest));
}

} // namespace

int main(int argc, char** argv) {
    float seconds = 8.0f;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--seconds") {
            seconds = std::max(0.1f, float(std::atof(argv[i + 1])));
        }
    }
    // A failed check must not wait for a person: report it and stop.
    setMessageBoxHandler(
        [](const std::string& caption, const std::string& text, MessageBoxButtons) {
            std::fprintf(stderr, "bench_substeps: %s: %s\n", caption.c_str(), text.c_str());
            return MessageBoxResult::Abort;
        });
    // The game writes its log in the working directory: a fresh one.
    std::string pattern = (fs::temp_directory_path() / "fulcrix-substeps-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench_substeps: mkdtemp");
        return 1;
    }
    const fs::path home = fs::current_path();
    fs::current_path(pattern);
    for (float frame : {0.004f, 1.0f / 60.0f, 0.05f}) {
        run(frame, seconds);
    }
    fs::current_path(home);
    fs::remove_all(pattern);
    return 0;
}
