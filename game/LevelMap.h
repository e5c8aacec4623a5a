// One level of the game as it is played: its number and name, the ground pieces, the build and
// goal zones, and what is derived from the ground once, when the level is made.
//
// Every outline is in world units and runs counter-clockwise (y up), as the world's static
// polygons must; the zones are quads. A LevelMap comes from a level file (game/LevelFile) or, for
// a game without its levels folder, from the designed level's constants (game/Level.h). The game
// reads the level in play from here alone: the pieces it hands to the world, the world's
// enclosure, the sub-step bound's thinnest piece, the zones of the tools and the goal test, and
// what the screen draws.
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <string>
#include <vector>

struct LevelMap {
    // The level's number in the game, from its file name ("03-wall.txt": 3); 0 for a level file of
    // the player's own, played with --level.
    int number = 1;
    std::string name;
    Polygon buildZone;
    Polygon goalZone;
    std::vector<Polygon> ground; // in the order they are handed to the world

    // Derived from the ground by deriveGround.
    Vec2 enclosureLower; // the box of the ground pieces: outside it all is ground
    Vec2 enclosureUpper;
    float thinnestPiece = 0.0f; // world units: the least width of any piece
};

// Sets the derived members from the ground: the box of all vertices, and of each piece the least,
// over its edges, of how far its farthest vertex lies from the edge's line. The ground must have
// at least one piece.
void deriveGround(LevelMap& level);

// The designed level, from game/Level.h: number 1, the five pieces and the two zones.
LevelMap designedLevel();
