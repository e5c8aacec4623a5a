/*
 * Drives the X server through one Xlib connection. Windows are found by scanning the root's direct
 * children for a viewable one whose 8-bit WM_NAME equals the title exactly. The waits poll that
 * search every 20 ms until a deadline. Input goes in as XTest events followed by XSync, so the
 * server has processed them before the call returns. Colours are read from the root at the
 * window's translated position. A process-wide handler swallows X errors, so a request on a window
 * that has vanished does not end the process as Xlib's default handler would.
 */
#include "XDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace {

// Windows vanish under our feet while we look at them; that is not an error here.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Checks done before looking at the clock, so a condition that already holds returns true without
// sleeping. The result is false only once the deadline has passed with done still false.
template <typename Predicate> bool waitUntil(double timeoutSeconds, Predicate done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

XDriver::XDriver() : mDisplay(XOpenDisplay(nullptr)) {
    int event, error, major, minor;
    // When XOpenDisplay fails, mDisplay is null. A server without XTest is treated the same way,
    // so ok() covers both cases.
    if (mDisplay && !XTestQueryExtension(mDisplay, &event, &error, &major, &minor)) {
        XCloseDisplay(mDisplay);
        mDisplay = nullptr;
    }
    // The handler applies to every connection in the process, and is installed even when no
    // display was opened.
    XSetErrorHandler(ignoreXError);
}

XDriver::~XDriver() {
    if (mDisplay) {
        XCloseDisplay(mDisplay);
    }
}

XWindow XDriver::find(const std::string& title) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // XQueryTree lists the root's children from bottom to top of the stacking order. The first one
    // that matches wins.
    if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) {
        return 0;
    }
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, children[i], &attributes) &&
            attributes.map_state == IsViewable && property(children[i], "WM_NAME") == title) {
            found = children[i];
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

XWindow XDriver::waitFor(const std::string& title, double timeoutSeconds) {
    Window window = 0;
    // The lambda keeps each search result, so the window seen on the successful poll is returned,
    // or 0 after a timeout.
    waitUntil(timeoutSeconds, [&] { return (window = find(title)) != 0; });
    return window;
}

bool XDriver::waitGone(const std::string& title, double timeoutSeconds) {
    // Also true when a window with the title still exists but is no longer viewable, since find
    // skips it.
    return waitUntil(timeoutSeconds, [&] { return find(title) == 0; });
}

bool XDriver::waitFocus(XWindow window, double timeoutSeconds) {
    return waitUntil(timeoutSeconds, [&] {
        Window focus;
        int revert;
        XGetInputFocus(mDisplay, &focus, &revert);
        return focus == window;
    });
}

std::string XDriver::property(XWindow window, const char* name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string value;
    const Atom atom = XInternAtom(mDisplay, name, False);
    // long_length counts 32-bit units: 1024 means at most 4096 bytes are read from offset 0. Only
    // format-8 data (byte strings) is kept; any other format gives "".
    if (XGetWindowProperty(mDisplay, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8) {
        value.assign(reinterpret_cast<char*>(data), count);
    }
    // data can be allocated even when format is not 8, so it is freed in every case.
    if (data) {
        XFree(data);
    }
    return value;
}

WindowBox XDriver::box(XWindow window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(mDisplay, window, &attributes);
    int x = 0, y = 0;
    Window child;
    // Translating the window's own origin (0, 0) to the root gives its position on the screen.
    // Width and height come from the attributes and do not include the border.
    XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

unsigned long XDriver::pixel(XWindow window, int x, int y) {
    // Read from the root: it shows what is on the screen, GL content included.
    const WindowBox at = box(window);
    // For a window at (100, 50), pixel(window, 3, 4) reads root pixel (103, 54). Whatever covers
    // that point is what is read, even another window on top.
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), at.x + x, at.y + y, 1, 1,
                              AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    // The mask keeps the low 24 bits. A failed read also returns 0, the same value as black.
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

void XDriver::moveTo(int x, int y) {
    // Coordinates are absolute, on the root of the default screen. CurrentTime lets the server
    // stamp the event.
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
    XSync(mDisplay, False);
}

void XDriver::press(unsigned button) {
    XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
    XSync(mDisplay, False);
}

void XDriver::release(unsigned button) {
    XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
    XSync(mDisplay, False);
}

void XDriver::key(unsigned long keysym, bool shift) {
    const KeyCode shiftCode = XKeysymToKeycode(mDisplay, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
    // Shift goes down before the key and up after it, so the application sees the key while Shift
    // is held.
    if (shift) {
        XTestFakeKeyEvent(mDisplay, shiftCode, True, CurrentTime);
    }
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    if (shift) {
        XTestFakeKeyEvent(mDisplay, shiftCode, False, CurrentTime);
    }
    XSync(mDisplay, False);
}

void XDriver::closeWindow(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, XSendEvent delivers the message to the client that created the
    // window, as a window manager's close request would reach it.
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    XSync(mDisplay, False);
}

bool XDriver::fullScreenShown() {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) {
        return false;
    }
    const int screen = DefaultScreen(mDisplay);
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        // Requires an exact match with the screen size; a window covering only part of the screen
        // does not count.
        found = XGetWindowAttributes(mDisplay, children[i], &a) && a.map_state == IsViewable &&
                a.override_redirect && a.width == DisplayWidth(mDisplay, screen) &&
                a.height == DisplayHeight(mDisplay, screen);
    }
    if (children) {
        XFree(children);
    }
    return found;
}
