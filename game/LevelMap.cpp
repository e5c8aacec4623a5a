#include "game/LevelMap.h"

#include "game/Level.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kDesignedName = "Up the ramp";

} // namespace

void deriveGround(LevelMap& level) {
    // The enclosure: the box of every vertex, computed as the designed level's constant is.
    Vec2 lower = level.ground.front().front();
    Vec2 upper = lower;
    for (const Polygon& piece : level.ground) {
        for (const Vec2& v : piece) {
            lower = Vec2(v.x < lower.x ? v.x : lower.x, v.y < lower.y ? v.y : lower.y);
            upper = Vec2(v.x > upper.x ? v.x : upper.x, v.y > upper.y ? v.y : upper.y);
        }
    }
    level.enclosureLower = lower;
    level.enclosureUpper = upper;

    // The thinnest piece: every piece is convex, so its width across an edge is its farthest
    // vertex's distance from the edge's line.
    float thinnest = Level::kWorldSize;
    for (const Polygon& piece : level.ground) {
        const std::size_t n = piece.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = piece[i];
            const Vec2 edge = piece[(i + 1) % n] - a;
            float width = 0.0f;
            for (const Vec2& vertex : piece) {
                width = std::fmax(width, std::fabs(cross(edge, vertex - a)));
            }
            thinnest = std::fmin(thinnest, width / edge.length());
        }
    }
    level.thinnestPiece = thinnest;
}

LevelMap designedLevel() {
    LevelMap level;
    level.number = 1;
    level.name = kDesignedName;
    level.buildZone = Level::kBuildZone.polygon();
    level.goalZone = Level::kGoalZone.polygon();
    for (const Level::Quad& piece : Level::kGround) {
        level.ground.push_back(piece.polygon());
    }
    deriveGround(level);
    return level;
}
