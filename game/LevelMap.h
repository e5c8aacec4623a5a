// One level of the game as it is played: its number and name, the ground pieces and the build and
// goal zones.
//
// Every outline is in world units, inside the world's square (kWorldSize), and runs
// counter-clockwise (y up), as the ground's pieces must; the zones are quads. A LevelMap comes
// from a level file (game/LevelFile) or, for a game without its levels folder, from the first
// level's file as the program carries it (designedLevel). The game hands the pieces to the world
// as its ground (Physics::Ground, which derives what the step needs of them) and keeps the zones
// for the tools and the goal test.
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <string>
#include <vector>

// The world is a square of this side, world units, from the origin; the window shows all of it.
constexpr float kWorldSize = 60.0f;

struct LevelMap {
    // The level's number in the game, from its file name ("03-wall.txt": 3); 0 for a level file of
    // the player's own, played with --level.
    int number = 1;
    std::string name;
    Polygon buildZone;
    Polygon goalZone;
    std::vector<Polygon> ground; // in the order they are handed to the world, at least one
};

// The first level, read from the copy of levels/01-up-the-ramp.txt the program carries: number 1,
// the five pieces and the two zones.
LevelMap designedLevel();
