#include "game/GroundClearance.h"

#include "game/Level.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

#include <array>
#include <cmath>

namespace {

// Steps of no time that the copy is given: enough for the deep corrections that end steps, and
// for the step that runs through after them, to finish twice over.
constexpr int kSettlingSteps = 2 * (PhysicsSystem::kMaxEarlyEnds + 1);

// How far the contact pass's corrections may leave a corner inside a piece, or a beam lower than
// drawn, by rounding alone, world units.
constexpr float kRounding = 1e-3f;

// The open inside of the level, world units: above the floor, between the walls, below the
// ceiling.
constexpr float kOpenLeft = 2.0f;
constexpr float kOpenRight = 58.0f;
constexpr float kOpenBottom = 5.0f;
constexpr float kOpenTop = 38.0f;

// Inside the polygon by more than rounding.
bool isDeepIn(const Polygon& polygon, const Vec2& p) {
    if (!pointInPolygon(polygon, p)) {
        return false;
    }
    Vec2 nearest, normal;
    closestBoundaryPoint(p, polygon, nearest, normal);
    return (nearest - p).length() > kRounding;
}

bool isInTheOpen(const Vec2& corner, const std::array<Polygon, Level::kGround.size()>& ground) {
    // The floor's left edge lies against the wall: a corner that the pass pushed onto that seam,
    // where it is inside neither piece, sinks along it once the world runs.
    if (corner.x <= kOpenLeft + kRounding && corner.y <= kOpenBottom + kRounding) {
        return false;
    }
    if (!(corner.x >= kOpenLeft - kRounding && corner.x <= kOpenRight + kRounding &&
          corner.y >= kOpenBottom - kRounding && corner.y <= kOpenTop + kRounding)) {
        return false;
    }
    for (const Polygon& piece : ground) {
        if (isDeepIn(piece, corner)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool comesOutOfTheGround(const Polygon& worldOutline, float mass) {
    // Phase 1: the level and the copy, alone in a world of their own.
    std::array<Polygon, Level::kGround.size()> ground;
    PhysicsSystem world;
    for (std::size_t i = 0; i < ground.size(); ++i) {
        ground[i] = Level::kGround[i].polygon();
        world.addStaticPolygon(&ground[i]);
    }
    world.setEnclosure(Level::kEnclosure.lower, Level::kEnclosure.upper);
    Polygon outline = worldOutline;
    Physics::Body beam;
    beam.setMass(mass);
    beam.setShape(&outline);
    world.addBody(&beam);
    const Physics::BodyState drawn = beam.mCurrent;

    // Phase 2: the contact pass pushes it out of the ground, as the paused world would.
    for (int i = 0; i < kSettlingSteps; ++i) {
        world.step(0.0f);
    }

    // Phase 3: not pushed down, and clear of every ground piece, on the level's open side. The
    // pass moves a body but never turns it.
    if (!(beam.mCurrent.position.y >= drawn.position.y - kRounding)) {
        return false;
    }
    for (const Vec2& corner : outline) {
        if (!isInTheOpen(beam.toWorld(corner), ground)) {
            return false;
        }
    }
    for (const Polygon& piece : ground) {
        for (const Vec2& vertex : piece) {
            if (isDeepIn(outline, beam.toLocal(vertex))) {
                return false;
            }
        }
    }
    return true;
}
