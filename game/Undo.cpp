// Undo and redo of the editing steps: Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z.
//
// A game that is never sent Ctrl runs as if there were no history: recording a step only reads
// the machine. Undo and redo work while editing is allowed
// (paused, not finished), wherever the pointer is. They swap whole machines, so the machine after
// an undo is the one before the step bit for bit: the same beams with the same states, springs
// and engines in the same order, the same weight and cost. Starting and stopping the simulation
// keeps the history: an undo after a run gives back the machine as it stood before the last step.
// Return, R and a level switch end it (doc/levels.md).
#include "game/Fulcrix.h"

#include "game/Keys.h"

bool Fulcrix::undo() {
    Machine before;
    if (!mPaused || mFinished || !mHistory.undo(machineNow(), before)) {
        return false;
    }
    restoreMachine(before);
    return true;
}

bool Fulcrix::redo() {
    Machine after;
    if (!mPaused || mFinished || !mHistory.redo(machineNow(), after)) {
        return false;
    }
    restoreMachine(after);
    return true;
}

void Fulcrix::restoreMachine(const Machine& machine) {
    // The parts go and come back through the one path; the ground stays.
    removeAllParts();
    rebuildParts(machine);
}

void Fulcrix::keyUp(SDLKernel*, int key) {
    if (key == Key::kLeftCtrl || key == Key::kRightCtrl) {
        mCtrlDown = false;
    } else if (key == Key::kLeftShift || key == Key::kRightShift) {
        mShiftDown = false;
    }
}
