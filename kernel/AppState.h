// The interface through which the kernel's main loop drives the one application state.
//
// The kernel calls these operations on the main thread, one at a time, in the order events,
// update, render of each frame; init once before the first frame and cleanup once after the last.
// A frame in which nothing on the screen can have changed skips render (needsDrawing).
// Every operation receives the calling kernel, which outlives the call; the state may ask it to
// stop with SDLKernel::quit. The kernel does not own the state.
#pragma once

class SDLKernel;

class AppState {
public:
    virtual ~AppState() = default;

    // dt: seconds since the previous frame (0 when the frame took less than a millisecond).
    virtual void update(SDLKernel* kernel, float dt) = 0;
    virtual void render(SDLKernel* kernel) = 0;
    virtual void init(SDLKernel*) {}
    virtual void cleanup(SDLKernel*) {}

    // key: the SDL 1.2 key symbol, passed through unchanged (27 Escape, 13 Return, ...).
    virtual void keyDown(SDLKernel*, int /*key*/) {}
    virtual void keyUp(SDLKernel*, int /*key*/) {}

    // x, y: pointer position in window pixels, origin top left, y downwards.
    virtual void mouseMotion(SDLKernel*, unsigned /*x*/, unsigned /*y*/, int /*xrel*/,
                             int /*yrel*/) {}
    // button: SDL button number (1 left, 2 middle, 3 right, 4 and 5 the wheel).
    virtual void mouseButtonDown(SDLKernel*, unsigned /*button*/, unsigned /*x*/, unsigned /*y*/) {}
    virtual void mouseButtonUp(SDLKernel*, unsigned /*button*/, unsigned /*x*/, unsigned /*y*/) {}

    // The window has a new size, the kernel's getScreenWidth and getScreenHeight: only the
    // browser's canvas is ever resized (by its page); the desktop's window keeps its size.
    virtual void resized(SDLKernel*) {}

    // Asked after each frame's update: whether what render would draw may differ from the frame
    // drawn last, apart from the frame's events (which always draw). A state that answers false
    // is not rendered in that frame and the screen keeps its picture. The default draws every
    // frame.
    virtual bool needsDrawing() const { return true; }
};
