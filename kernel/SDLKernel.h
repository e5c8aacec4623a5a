// The kernel: owns SDL and the OpenGL window for the whole run and drives an AppState.
//
// The entry point creates it with new after the state exists, calls run once and deletes it.
// The constructor reads config.cfg, starts SDL and opens the video mode, or ends the process
// through the "SDLError" box. Only the main thread may use it.
//
// Frames are paced to the display: the window asks for buffer swaps in step with it, and where the
// swap does not wait (a virtual display, a driver that ignores the request) the loop sleeps what is
// left of a 1/60 s frame after each swap, so a paused game does not spin a processor. Whether the
// swap waited is measured frame by frame (FramePacing.h). A frame in which nothing on the screen
// can have changed is not drawn (FrameDrawing.h).
#pragma once

#include "kernel/Timer.h"

#include <cstdint>

class AppState;
struct SDL_Surface;

class SDLKernel {
public:
    explicit SDLKernel(AppState* state);
    virtual ~SDLKernel();

    SDLKernel(const SDLKernel&) = delete;
    SDLKernel& operator=(const SDLKernel&) = delete;

    // Runs init, the frames until a quit, then cleanup. In the browser the frames run on its
    // animation frames after run has handed control back to it (kernel/platform/Platform.h).
    void run();
    // One frame: every pending event, update with the measured time, render, flush and swap.
    void frame();
    // Ends the loop after the current frame has been completed.
    void quit();
    // Whether the loop sleeps out the rest of each 1/60 s frame where the display does not pace
    // it (on unless turned off). A benchmark of a frame's cost turns it off before run.
    void setFramePacing(bool on) { mPaceFrames = on; }

    // The window's size in pixels: the configured size (a side of 0 becomes the desktop's).
    int getScreenWidth() const { return mScreenWidth; }
    int getScreenHeight() const { return mScreenHeight; }
    // Whether the display held the last frame's drawing and swap long enough that the loop did
    // not sleep out its slot (FramePacing.h).
    bool lastFrameHeld() const { return mHeldBefore; }

private:
    bool mQuit;
    bool mFullscreen;
    std::uint32_t mLastTicks;
    int mScreenWidth;
    int mScreenHeight;
    AppState* mState;
    SDL_Surface* mScreen;
    bool mPaceFrames;
    Timer mFrameTimer; // since the current frame began
    Timer mDrawTimer;  // since the current frame's drawing began
    bool mHeldBefore;  // the display held the previous frame's drawing and swap
    bool mDrawnOnce;   // a frame has been drawn and swapped
};
