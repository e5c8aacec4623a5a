// How long the main loop sleeps after a frame's swap: it draws at most 60 frames a second where
// nothing else paces it, and leaves the pace to a display that does.
//
// The window asks for buffer swaps in step with the display. Where that works, the swap (or the
// first drawing after it) waits for the display's next refresh, and the display sets the pace at
// its own rate, 60, 120 or 144 frames a second: sleeping a 1/60 s slot out on top of that would
// hold a faster display to 60 frames, shown two or three refreshes apart. Where the swap never
// waits (Xvfb, a driver that ignores the request) the loop sleeps what is left of the frame's
// 1/60 s slot after the swap, so a paused game does not spin a processor.
//
// Whether the display held a frame is measured, not asked: the drawing and the swap are "held"
// when the process spent at least kDisplayHold of their wall time on no processor (their wall
// time minus the processor time of all its threads). A software rasteriser and the copy to an X
// server keep the process busy, or hold it for well under a millisecond; a display's wait holds it
// for most of a refresh. Now and then another process holds a frame as long, but seldom two in a
// row, so the pace is left to the display only after two held frames in a row.
//
// Pure functions of the measured times, seconds.
#pragma once

// The slot of a frame where nothing else paces the loop: the usual display's refresh.
constexpr float kFramePeriod = 1.0f / 60.0f; // seconds
// The least time on no processor, in a frame's drawing and swap, that counts as a wait for the
// display. A 240 Hz display's refresh lasts 4.2 ms.
constexpr float kDisplayHold = 0.002f; // seconds

// Whether a frame's drawing and swap, which took wallSeconds of which the process spent
// processorSeconds on processors (all its threads), waited for the display.
inline bool heldByDisplay(float wallSeconds, float processorSeconds) {
    return wallSeconds - processorSeconds >= kDisplayHold;
}

// The seconds to sleep after the swap of a frame that took frameSeconds from its start (its
// events) to the end of its swap, given whether the display held this frame and the one before.
inline float pacingSleep(float frameSeconds, bool held, bool heldBefore) {
    if (held && heldBefore) {
        return 0.0f; // the display paces the loop
    }
    const float left = kFramePeriod - frameSeconds;
    return left > 0.0f ? left : 0.0f;
}
