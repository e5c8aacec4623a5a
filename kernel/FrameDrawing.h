// Whether a frame is drawn and its buffers swapped, or the screen is left showing the frame drawn
// last.
//
// A frame in which nothing on the screen can have changed is not drawn: a paused game would
// otherwise draw the same picture 60 times a second, and most of a frame's processor time is the
// drawing. Every frame still takes its events and runs its update, in that order; a frame that is
// drawn then renders and swaps, as every frame did.
//
// Something may have changed when:
// - it is the first frame (nothing is on the screen yet);
// - an event arrived in the frame: any input, and also an expose, a resize or a focus change,
//   after which the window system may have lost the window's pixels (a window that was covered
//   and uncovered is drawn again);
// - the state says its update changed what it draws, or may have (AppState::needsDrawing).
//
// Pure function.
#pragma once

inline bool frameNeedsDrawing(bool firstFrame, bool hadEvents, bool stateChanged) {
    return firstFrame || hadEvents || stateChanged;
}
