#include "kernel/SDLKernel.h"

#include "kernel/AppState.h"
#include "kernel/FrameDrawing.h"
#include "kernel/FramePacing.h"
#include "kernel/FrameTime.h"
#include "kernel/Logger.h"
#include "kernel/MessageBox.h"
#include "kernel/Settings.h"
#include "kernel/platform/Platform.h"

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace {

const char* const sSettingsFileName = "config.cfg";
const int sBitsPerPixel = 32;
// The largest window side that both SDL 1.2 libraries open. The classic one keeps a row's bytes
// in 16 bits, so it refuses a width of 16384 or more at 32 bits per pixel; sdl12-compat (on SDL 2)
// refuses any side beyond 16384; and X keeps sides in 16 bits, so a side of 65536 would reach it
// cut to 0, an error that ends the process without a box. A larger side is refused like any mode
// SDL refuses, with the same words on both libraries.
const int sMaxWindowSide = 16383; // pixels

// The processor time of the whole process so far, all its threads, seconds.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Shows the "SDLError" box with the message followed by SDL's reason, then ends the process.
// Nothing after the failing step runs: no further log line, no SDL_Quit, no exit handlers.
[[noreturn]] void fatalError(const std::string& message) {
    showMessageBox("SDLError", message + SDL_GetError(), MessageBoxButtons::Ok,
                   MessageBoxIcon::Error);
    std::abort();
}

// While a box is up the full-screen window gives way to a plain one: SDL's full-screen window holds
// the keyboard and the pointer, so the box could neither be seen nor answered. After the answer
// the window goes back to full screen, except after Abort: the process ends or a debugger stops
// it, and the player should not be left on a full-screen window that no longer answers.
void leaveFullScreenAroundBoxes() {
    static bool left = false;
    setMessageBoxScreenHooks(
        [] {
            SDL_Surface* screen = SDL_GetVideoSurface();
            left = screen && (screen->flags & SDL_FULLSCREEN) && SDL_WM_ToggleFullScreen(screen);
        },
        [](MessageBoxResult answer) {
            SDL_Surface* screen = SDL_GetVideoSurface();
            if (left && screen && answer != MessageBoxResult::Abort) {
                SDL_WM_ToggleFullScreen(screen);
            }
            left = false;
        });
}

} // namespace

SDLKernel::SDLKernel(AppState* state)
    : mQuit(false), mFullscreen(false), mLastTicks(0), mScreenWidth(0), mScreenHeight(0),
      mState(state), mScreen(nullptr), mPaceFrames(!framesPacedByHost()), mHeldBefore(false),
      mDrawnOnce(false) {
    Logger::instance().write("Reading config.cfg.");
    {
        const Settings settings(sSettingsFileName);
        mScreenWidth = settings.getValue("ScreenWidth");
        mScreenHeight = settings.getValue("ScreenHeight");
        mFullscreen = settings.getValue("Fullscreen") != 0;
    }

    Logger::instance().write("Initializing SDL");
    chooseVideoDriver();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == -1) {
        fatalError("Couldn't initialize SDL.");
    }
    // The game sets no SDL timers, and the classic SDL 1.2 runs its timers on a thread that
    // wakes every millisecond for as long as the subsystem is up: two percent of a processor
    // in a paused game. SDL_GetTicks counts on without it.
    SDL_QuitSubSystem(SDL_INIT_TIMER);

    Logger::instance().write("Initializing main surface");
    prepareVideoMode();
    if (mScreenWidth > sMaxWindowSide || mScreenHeight > sMaxWindowSide) {
        SDL_SetError("A window side is at most %d pixels", sMaxWindowSide);
        fatalError("Error! Couldn't initialize screen.");
    }
    const Uint32 flags = SDL_OPENGL | (mFullscreen ? SDL_FULLSCREEN : 0);
    mScreen = SDL_SetVideoMode(mScreenWidth, mScreenHeight, sBitsPerPixel, flags);
    if (!mScreen) {
        fatalError("Error! Couldn't initialize screen.");
    }
    // The size SDL opened: the setting, except that SDL gives a side of 0 the desktop's size. The
    // game maps the pointer and the view with these, so they must not stay 0.
    mScreenWidth = mScreen->w;
    mScreenHeight = mScreen->h;
    if (mFullscreen) {
        leaveFullScreenAroundBoxes();
    }
}

SDLKernel::~SDLKernel() {
    setMessageBoxScreenHooks(nullptr, nullptr);
    Logger::instance().write("Freeing main surface.");
    SDL_FreeSurface(mScreen);
    Logger::instance().write("Closing SDL.");
    SDL_Quit();
}

void SDLKernel::quit() {
    mQuit = true;
}

void SDLKernel::run() {
    mState->init(this);
    // The first frame counts from here, so a slow init does not show as a long frame.
    mLastTicks = SDL_GetTicks();

    runMainLoop([this] { frame(); }, [this] { return mQuit; }, [this] { mState->cleanup(this); });
}

void SDLKernel::frame() {
    mFrameTimer.reset();

    // Events: every pending one, in queue order. A quit among them still lets the rest through.
    SDL_Event event;
    bool hadEvents = false;
    while (SDL_PollEvent(&event)) {
        hadEvents = true;
        switch (event.type) {
        case SDL_KEYDOWN:
            mState->keyDown(this, keySymbol(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            mState->keyUp(this, keySymbol(event.key.keysym.sym));
            break;
        case SDL_MOUSEMOTION:
            mState->mouseMotion(this, event.motion.x, event.motion.y, event.motion.xrel,
                                event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            mState->mouseButtonDown(this, event.button.button, event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            mState->mouseButtonUp(this, event.button.button, event.button.x, event.button.y);
            break;
        case SDL_VIDEORESIZE:
            // Sent only in the browser, whose page has already resized the canvas: the desktop's
            // window is opened without SDL_RESIZABLE, so its size never changes.
            mScreenWidth = event.resize.w;
            mScreenHeight = event.resize.h;
            mState->resized(this);
            break;
        case SDL_QUIT:
            mQuit = true;
            break;
        default:
            break;
        }
    }

    // Timing: the milliseconds between the two readings belong to no frame.
    const float dt = frameSeconds(SDL_GetTicks(), mLastTicks);
    mLastTicks = SDL_GetTicks();

    mState->update(this, dt);

    // Drawing and swap, unless nothing on the screen can have changed; timed: wall time and
    // processor time, to tell whether the display held them. A frame left undrawn was held by
    // nothing, so it sleeps out its slot.
    bool held = false;
    if (frameNeedsDrawing(!mDrawnOnce, hadEvents, mState->needsDrawing())) {
        mDrawTimer.reset();
        const double drawStart = processSeconds();
        mState->render(this);
        glFlush();
        SDL_GL_SwapBuffers();
        mDrawnOnce = true;
        const float drawWall = mDrawTimer.getElapsed();
        held = heldByDisplay(drawWall, static_cast<float>(processSeconds() - drawStart));
    }

    // Pacing: where the display did not hold the frames, the rest of the frame's 1/60 s is
    // slept, unless the loop ends here.
    if (mPaceFrames && !mQuit) {
        const float sleep = pacingSleep(mFrameTimer.getElapsed(), held, mHeldBefore);
        if (sleep > 0.0f) {
            std::this_thread::sleep_for(std::chrono::duration<float>(sleep));
        }
    }
    mHeldBefore = held;
}
