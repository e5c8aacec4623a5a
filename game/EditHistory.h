// The history of the editing steps, for undo and redo: the machine as it stood before each step
// that built or removed something, and after each step undone.
//
// The game records a step only when it changed the machine (a beam drawn, a spring attached, an
// engine placed, a beam deleted), with the machine as it stood just before it. Undo gives back
// that machine and keeps the one it replaces for redo; redo does the reverse. A new step drops
// what could have been redone. The history holds at most kMaxParts parts (beams, springs and
// engines) summed over its machines; past that the oldest steps are forgotten. Plain data; main
// thread only.
#pragma once

#include "game/Machine.h"

#include <cstddef>
#include <deque>
#include <vector>

class EditHistory {
public:
    static constexpr std::size_t kMaxParts = 200000;

    // A step was taken from the machine before.
    void record(Machine before);
    // The machine before the last step, taking current for redo; false when there is none.
    bool undo(Machine current, Machine& before);
    // The machine after the step last undone, taking current for undo; false when there is none.
    bool redo(Machine current, Machine& after);
    void clear();

    std::size_t undoSteps() const { return mUndo.size(); }
    std::size_t redoSteps() const { return mRedo.size(); }

private:
    static std::size_t parts(const Machine& machine);
    void forgetOldest();

    std::deque<Machine> mUndo;
    std::vector<Machine> mRedo;
    std::size_t mParts = 0;
};
