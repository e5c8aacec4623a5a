#include "FrameProbe.h"

#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelMap.h"
#include "kernel/SDLKernel.h"
#include "physics/Body.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Frames: the first is start-up's, the second builds the machine and starts the run.
constexpr int kStartUpFrame = 0;
constexpr int kBuildFrame = 1;

// Where the pointer rests during the run: the sky above the build zone, world units.
const Vec2 kPointerRest{10.0f, 34.0f};

double milliseconds(FrameProbe::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double processCpuMs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

long peakResidentKbNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            long kb = 0;
            fields >> kb;
            return kb;
        }
    }
    return 0;
}

// Beams whose centre is finite and inside the world square: the machine has not blown apart.
int countBeamsInWorld(const Fulcrix& game) {
    int count = 0;
    for (const Physics::Body* beam : game.mBeams) {
        const Vec2& p = beam->mCurrent.position;
        const bool inside =
            p.x >= 0.0f && p.x <= kWorldSize && p.y >= 0.0f && p.y <= kWorldSize; // false for NaN
        count += inside ? 1 : 0;
    }
    return count;
}

} // namespace

FrameProbe::FrameProbe(Fulcrix& game, const MachineSize& machine, std::uint32_t seed,
                       int warmUpFrames, int measuredFrames)
    : mGame(game), mSize(machine), mSeed(seed), mWarmUpFrames(warmUpFrames),
      mMeasuredFrames(measuredFrames) {
    mFrameMs.reserve(static_cast<std::size_t>(measuredFrames));
    mUpdateMs.reserve(static_cast<std::size_t>(measuredFrames));
}

void FrameProbe::init(SDLKernel* kernel) {
    mGame.init(kernel);
}

void FrameProbe::update(SDLKernel* kernel, float dt) {
    // Phase 1: close the previous frame.
    const Clock::time_point start = Clock::now();
    const int firstMeasured = kBuildFrame + 1 + mWarmUpFrames;
    if (mFrame == kStartUpFrame) {
        mFirstFrameBegun = start;
    }
    if (mFrame == kStartUpFrame + 1) {
        mFirstFrameSwapped = start;
        mStartUpResidentKb = peakResidentKbNow();
    }
    if (mFrame == firstMeasured) {
        mCpuStartMs = processCpuMs();
    }
    if (mFrame > firstMeasured) {
        mFrameMs.push_back(milliseconds(start - mFrameStart));
    }
    mFrameStart = start;

    // Phase 2: after the measured frames, the figures of the session and the end of the loop.
    if (mFrame == firstMeasured + mMeasuredFrames) {
        mCpuMsPerFrame = (processCpuMs() - mCpuStartMs) / mMeasuredFrames;
        mPeakResidentKb = peakResidentKbNow();
        mStillRunning = !mGame.mPaused && !mGame.mFinished;
        mBeamsInWorld = countBeamsInWorld(mGame);
        mSimulatedSeconds = mGame.mTime;
        kernel->quit();
    }

    // Phase 3: once start-up is over, the machine is built and the run started.
    if (mFrame == kBuildFrame) {
        mBuilt = buildLargeMachine(mGame, mSize, mSeed);
        mGame.mSpringBody = nullptr;
        mGame.mMouse = kPointerRest;
        mGame.keyDown(kernel, Key::kSpace);
    }

    // Phase 4: the game's own update.
    mGame.update(kernel, dt);
    if (mFrame >= firstMeasured && mFrame < firstMeasured + mMeasuredFrames) {
        mUpdateMs.push_back(milliseconds(Clock::now() - start));
    }
    ++mFrame;
}

void FrameProbe::render(SDLKernel* kernel) {
    mGame.render(kernel);
}

void FrameProbe::cleanup(SDLKernel* kernel) {
    mGame.cleanup(kernel);
}

void FrameProbe::keyDown(SDLKernel* kernel, int key) {
    mGame.keyDown(kernel, key);
}

void FrameProbe::keyUp(SDLKernel* kernel, int key) {
    mGame.keyUp(kernel, key);
}

void FrameProbe::mouseMotion(SDLKernel* kernel, unsigned x, unsigned y, int xrel, int yrel) {
    mGame.mouseMotion(kernel, x, y, xrel, yrel);
}

void FrameProbe::mouseButtonDown(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) {
    mGame.mouseButtonDown(kernel, button, x, y);
}

void FrameProbe::mouseButtonUp(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) {
    mGame.mouseButtonUp(kernel, button, x, y);
}
