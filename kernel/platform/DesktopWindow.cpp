// The desktop's window side of the platform: SDL's X11 driver, swaps in step with the display, a
// plain main loop.
#include "kernel/platform/Platform.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// The one SDL 1.2 video driver that offers OpenGL here. Without it SDL tries the others in turn
// and, with no X display, ends up drawing on the terminal (libcaca), leaving it unusable after the
// abort.
const char* const sVideoDriver = "x11";

} // namespace

void chooseVideoDriver() {
    setenv("SDL_VIDEODRIVER", sVideoDriver, 1);
}

void prepareVideoMode() {
    // Swaps in step with the display, where the driver can: the swap then waits for it.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
}

void runMainLoop(const std::function<void()>& frame, const std::function<bool()>& quitting,
                 const std::function<void()>& finish) {
    while (!quitting()) {
        frame();
    }
    finish();
}

bool framesPacedByHost() {
    return false;
}

int keySymbol(int eventSymbol) {
    return eventSymbol;
}
