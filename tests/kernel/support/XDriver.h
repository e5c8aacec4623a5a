// Plays the user on the test's own X display: finds top-level windows by their exact title and
// sends real pointer and key events through the XTest extension. Every wait is bounded.
#pragma once

#include <string>

// Xlib's own header defines macros (None, Status) that clash with other code; keep it out.
struct _XDisplay;
using XWindow = unsigned long; // an X window id; 0 for none

struct WindowBox {
    int x, y, width, height; // on the root window, in pixels
};

class XDriver {
public:
    // Opens $DISPLAY; ok() is false when it cannot, or the server lacks XTest.
    XDriver();
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    bool ok() const { return mDisplay != nullptr; }
    _XDisplay* display() const { return mDisplay; }

    // A viewable top-level window whose WM_NAME is exactly title, or 0.
    XWindow find(const std::string& title);
    XWindow waitFor(const std::string& title, double timeoutSeconds);
    bool waitGone(const std::string& title, double timeoutSeconds);
    // True once the keyboard focus is on window.
    bool waitFocus(XWindow window, double timeoutSeconds);

    std::string property(XWindow window, const char* name);
    WindowBox box(XWindow window);
    // The colour (0xRRGGBB) of one pixel of the window, as the screen shows it.
    unsigned long pixel(XWindow window, int x, int y);

    void moveTo(int x, int y);
    void press(unsigned button);
    void release(unsigned button);
    void click(unsigned button) {
        press(button);
        release(button);
    }
    // One key stroke; shift holds Shift around it.
    void key(unsigned long keysym, bool shift = false);
    // True when a window without a window manager's frame (override-redirect) covers the whole
    // screen: SDL 1.2 shows one behind its window while in full screen.
    bool fullScreenShown();
    // What a window manager sends when the user closes the window.
    void closeWindow(XWindow window);

private:
    _XDisplay* mDisplay;
};
