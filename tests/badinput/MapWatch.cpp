#include "MapWatch.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

// How often a waiting watch looks for new notifications.
constexpr std::chrono::milliseconds kPollInterval(10);

// A window can be gone by the time its title is read; that is not an error here.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

MapWatch::MapWatch() : mDisplay(XOpenDisplay(nullptr)) {
    if (mDisplay) {
        XSetErrorHandler(ignoreXError);
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
        XSync(mDisplay, False);
    }
}

MapWatch::~MapWatch() {
    if (mDisplay) {
        XCloseDisplay(mDisplay);
    }
}

MapWatch::Mapped MapWatch::next(double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type != MapNotify) {
                continue;
            }
            Mapped mapped;
            mapped.window = event.xmap.window;
            char* name = nullptr;
            if (XFetchName(mDisplay, event.xmap.window, &name) && name) {
                mapped.title = name;
                XFree(name);
            }
            return mapped;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return Mapped{};
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}
