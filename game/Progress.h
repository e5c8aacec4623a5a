// The player's progress: the level last played and the best score of each level, kept in the run
// directory between sessions (progress.txt).
//
//   Fulcrix progress 1
//   level 3
//   best 1 781.25
//   best 3 120.5
//   end
//
// Lines starting with # and blank lines are comments. A best score is a number above 0 (possibly
// "inf", for a machine that costs nothing), at most one per level. The game writes the file as it
// writes machine.txt (a new file renamed over the old). A damaged file is refused with one line;
// the game then logs it and starts from level 1 with no best scores.
#pragma once

#include "game/LineFile.h"

#include <map>
#include <string>

constexpr const char* kProgressFileName = "progress.txt";
constexpr int kProgressFormatVersion = 1;

struct Progress {
    int level = 1;             // the number of the level last played
    std::map<int, float> best; // level number to best score
};

std::string writeProgressText(const Progress& progress);
bool readProgressText(const std::string& text, Progress& progress, FileError& error);
bool readProgressFile(const std::string& path, Progress& progress, FileError& error);
bool writeProgressFile(const std::string& path, const Progress& progress, std::string& reason);
