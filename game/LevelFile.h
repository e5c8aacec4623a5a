// The level file: one level of the game as plain text, and its reader.
//
//   Fulcrix level 1
//   name Up the ramp
//   build X Y X Y X Y X Y         the blue build zone, four corners
//   goal X Y X Y X Y X Y          the red goal zone, four corners
//   ground X Y X Y X Y ...        one line per ground piece, 3 to 16 corners, in the world's order
//   end
//
// Lines starting with # and blank lines are comments. Every outline is convex and runs
// counter-clockwise (y up), inside the world square 0..60; the middle of a zone lies in open space,
// not inside a ground piece. The format, with its limits, is in doc/levels.md.
//
// The reader refuses, with the line and what is wrong, everything else: an unknown version, a
// number that is not finite, a clockwise or not convex outline, a corner outside the world, a zone
// inside the ground, too many pieces or corners, a line out of its place, a file cut short.
#pragma once

#include "game/LevelMap.h"
#include "game/LineFile.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr int kLevelFormatVersion = 1;
// The folder of the game's levels, in the run directory.
constexpr const char* kLevelsFolderName = "levels";

namespace LevelLimits {
constexpr std::size_t kMaxFileBytes = 64u << 10; // 64 KiB
constexpr std::size_t kMaxPieces = 32;
constexpr std::size_t kMinCorners = 3;
constexpr std::size_t kMaxCorners = 16;
constexpr std::size_t kZoneCorners = 4;
constexpr std::size_t kMaxNameLength = 30; // characters, printable ASCII
} // namespace LevelLimits

// Reads a level's text into level, whose number is left as it is.
// On false, error says where and what, and level is unchanged.
bool readLevelText(const std::string& text, LevelMap& level, FileError& error);

// Reads the file at path (a plain file of at most LevelLimits::kMaxFileBytes). The level's number
// is the one its file name starts with ("03-wall.txt": 3), or 0 when the name starts with none.
bool readLevelFile(const std::string& path, LevelMap& level, FileError& error);

// The level's number from a file name: the one or two digits before its first '-' (levels 1 to
// 99), 0 when there are none.
int levelNumberOf(const std::string& fileName);

// The levels of a folder: its files named NUMBER-NAME.txt, in the order of their numbers. A file
// that cannot be read, or a second file of a number, is left out with one line in the log. With
// no level read, the designed level alone.
std::vector<LevelMap> loadLevelFolder(const std::string& folder);
