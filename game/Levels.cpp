// The levels: which one is in play, stepping between them while editing, and the player's
// progress (the level last played, the best score of each level) kept in the run directory.
//
// A game that is never sent PageUp or PageDown, and whose folder holds only the first level,
// plays that level alone. Keeping the progress writes a file and changes nothing in play; a
// damaged progress file logs one line and the game starts from the defaults.
#include "game/Fulcrix.h"

#include "game/LevelFile.h"
#include "game/Progress.h"
#include "game/Score.h"
#include "kernel/Logger.h"

#include <cerrno>
#include <cmath>

void Fulcrix::loadPlayerFiles() {
    if (!mLevelsFolder.empty()) {
        mLevels = loadLevelFolder(mLevelsFolder);
        mLevelIndex = 0;
    }
    if (mProgressFile.empty()) {
        return;
    }
    Progress progress;
    FileError error;
    if (!readProgressFile(mProgressFile, progress, error)) {
        // A player without the file yet starts quietly from the defaults.
        if (error.systemError != ENOENT) {
            Logger::instance().write(
                "Cannot read the progress: " + describeFileError(mProgressFile, error) +
                "; starting from the first level with no best scores");
        }
        return;
    }
    mBestScores = progress.best;
    selectLevel(progress.level);
}

void Fulcrix::playOwnLevel(LevelMap level) {
    mLevels = {std::move(level)};
    mLevelIndex = 0;
    mLevelsFolder.clear();
    mProgressFile.clear();
    mMachineFile.clear();
}

bool Fulcrix::selectLevel(int number) {
    for (std::size_t i = 0; i < mLevels.size(); ++i) {
        if (mLevels[i].number == number) {
            mLevelIndex = i;
            return true;
        }
    }
    return false;
}

bool Fulcrix::switchLevel(int step) {
    if (!mPaused || mFinished) {
        return false;
    }
    const long next = static_cast<long>(mLevelIndex) + step;
    if (next < 0 || next >= static_cast<long>(mLevels.size())) {
        return false;
    }
    mLevelIndex = static_cast<std::size_t>(next);
    clearWorld();
    mHistory.clear();
    saveProgress();
    return true;
}

float Fulcrix::bestScore() const {
    const auto best = mBestScores.find(level().number);
    return best == mBestScores.end() ? NAN : best->second;
}

void Fulcrix::recordScore() {
    // A run without beams scores no number; a beam-only machine scores without bound.
    const float now = score(mWeight, mCost);
    if (std::isnan(now) || !(now > 0.0f)) {
        return;
    }
    const float best = bestScore();
    if (!std::isnan(best) && !(now > best)) {
        return;
    }
    mBestScores[level().number] = now;
    mNewBest = true;
    saveProgress();
}

void Fulcrix::saveProgress() {
    if (mProgressFile.empty()) {
        return;
    }
    Progress progress;
    progress.level = level().number;
    progress.best = mBestScores;
    std::string reason;
    if (!writeProgressFile(mProgressFile, progress, reason)) {
        Logger::instance().write("Cannot keep the progress in " + mProgressFile + ": " + reason);
    }
}
