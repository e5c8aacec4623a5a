/*
 * Keeps whole machines on an undo deque and a redo vector, with a running total mParts of their
 * parts. Every push and pop adjusts that total, so forgetOldest can trim the oldest undo steps
 * without recounting.
 */
#include "game/EditHistory.h"

#include <utility>

// The +1 makes even an empty machine count, so kMaxParts also bounds the number of steps.
std::size_t EditHistory::parts(const Machine& machine) {
    return machine.beams.size() + machine.springs.size() + machine.engines.size() + 1;
}

void EditHistory::record(Machine before) {
    for (const Machine& dropped : mRedo) {
        mParts -= parts(dropped);
    }
    mRedo.clear();
    mParts += parts(before);
    mUndo.push_back(std::move(before));
    forgetOldest();
}

bool EditHistory::undo(Machine current, Machine& before) {
    if (mUndo.empty()) {
        return false;
    }
    before = std::move(mUndo.back());
    mUndo.pop_back();
    // The difference can wrap as unsigned, but the sum still comes out exact.
    mParts += parts(current) - parts(before);
    mRedo.push_back(std::move(current));
    forgetOldest();
    return true;
}

bool EditHistory::redo(Machine current, Machine& after) {
    if (mRedo.empty()) {
        return false;
    }
    after = std::move(mRedo.back());
    mRedo.pop_back();
    mParts += parts(current) - parts(after);
    mUndo.push_back(std::move(current));
    forgetOldest();
    return true;
}

void EditHistory::clear() {
    mUndo.clear();
    mRedo.clear();
    mParts = 0;
}

void EditHistory::forgetOldest() {
    // Keeping one entry leaves the latest step undoable even when that machine alone exceeds
    // kMaxParts. Redo entries are never trimmed here.
    while (mParts > kMaxParts && mUndo.size() > 1) {
        mParts -= parts(mUndo.front());
        mUndo.pop_front();
    }
}
