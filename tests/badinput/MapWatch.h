// Sees every top-level window that is mapped on the test's X display, one at a time and in the
// order the server mapped them, with the title each had when it was mapped.
//
// Message boxes can follow each other within milliseconds, and a new box may get the id of the
// box just closed, so looking for a title on the screen can miss a box or see one twice; the
// server's map notifications do neither. Create the watch before starting the program whose
// windows it should see. Uses a display connection of its own.
#pragma once

#include <string>

struct _XDisplay;

class MapWatch {
public:
    struct Mapped {
        unsigned long window = 0; // the X window id; 0 when nothing was mapped in time
        std::string title;        // WM_NAME when the notification was read
    };

    // Opens $DISPLAY and listens to the root window; ok() is false when it cannot.
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool ok() const { return mDisplay != nullptr; }

    // The next window mapped since the previous call, waiting at most timeoutSeconds.
    Mapped next(double timeoutSeconds);

private:
    _XDisplay* mDisplay;
};
