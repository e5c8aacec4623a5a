// An application state that wraps the game and clocks the kernel's frames.
//
// The kernel drives the probe exactly as it drives the game; the probe passes every call on. The
// first frame is the game's own first frame (an empty level, Editing). At the start of the second
// frame the first one has been swapped, which marks the end of start-up; the probe then builds the
// large machine with the game's editing operations and starts the run with the Space key. After
// the warm-up frames it records every frame: the time from one frame's start (the kernel's call of
// update) to the next one's, which covers the events, update, render, flush and swap, and of that
// the time spent in update. After the measured frames it asks the kernel to quit.
//
// The game must outlive the probe; the probe's figures are read after the kernel's run returns.
#pragma once

#include "LargeMachine.h"

#include "kernel/AppState.h"

#include <chrono>
#include <cstdint>
#include <vector>

class Fulcrix;

class FrameProbe : public AppState {
public:
    using Clock = std::chrono::steady_clock;

    FrameProbe(Fulcrix& game, const MachineSize& machine, std::uint32_t seed, int warmUpFrames,
               int measuredFrames);

    void update(SDLKernel* kernel, float dt) override;
    void render(SDLKernel* kernel) override;
    void init(SDLKernel* kernel) override;
    void cleanup(SDLKernel* kernel) override;
    void keyDown(SDLKernel* kernel, int key) override;
    void keyUp(SDLKernel* kernel, int key) override;
    void mouseMotion(SDLKernel* kernel, unsigned x, unsigned y, int xrel, int yrel) override;
    void mouseButtonDown(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) override;
    void mouseButtonUp(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) override;

    // When the first frame began (init done) and when it had been swapped (the second frame's
    // start).
    Clock::time_point firstFrameBegun() const { return mFirstFrameBegun; }
    Clock::time_point firstFrameSwapped() const { return mFirstFrameSwapped; }
    // Peak resident memory when the first frame had been swapped, in kB (VmHWM).
    long startUpResidentKb() const { return mStartUpResidentKb; }
    // What the game held when the run started.
    const MachineSize& built() const { return mBuilt; }
    // Milliseconds of each measured frame, and of the update inside it.
    const std::vector<double>& frameMs() const { return mFrameMs; }
    const std::vector<double>& updateMs() const { return mUpdateMs; }
    // Processor time of the whole process (all its threads, llvmpipe's among them) per measured
    // frame, in milliseconds: less disturbed than the frame times on a busy machine.
    double cpuMsPerFrame() const { return mCpuMsPerFrame; }
    // Peak resident memory of the process at the end of the last frame, in kB (VmHWM).
    long peakResidentKb() const { return mPeakResidentKb; }
    // Whether the run was still running (not finished) at the last frame, how many beams then
    // lay inside the world square with a finite position, and the run's simulated seconds.
    bool stillRunning() const { return mStillRunning; }
    int beamsInWorld() const { return mBeamsInWorld; }
    float simulatedSeconds() const { return mSimulatedSeconds; }

private:
    Fulcrix& mGame;
    MachineSize mSize;
    std::uint32_t mSeed;
    int mWarmUpFrames;
    int mMeasuredFrames;

    int mFrame = 0;
    Clock::time_point mFrameStart;
    Clock::time_point mFirstFrameBegun;
    Clock::time_point mFirstFrameSwapped;
    long mStartUpResidentKb = 0;
    MachineSize mBuilt{0, 0, 0};
    std::vector<double> mFrameMs;
    std::vector<double> mUpdateMs;
    double mCpuStartMs = 0.0;
    double mCpuMsPerFrame = 0.0;
    long mPeakResidentKb = 0;
    bool mStillRunning = false;
    int mBeamsInWorld = 0;
    float mSimulatedSeconds = 0.0f;
};
