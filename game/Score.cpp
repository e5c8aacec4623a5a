/*
 * Goal test and score of a finished run.
 */
#include "game/Score.h"

#include "physics/Body.h"

namespace {

// The score's scale: the single-precision value nearest 0.01.
constexpr float kScoreScale = 0.01f;

} // namespace

bool machineInGoal(const std::list<Physics::Body*>& beams, const Polygon& goalZone) {
    for (const Physics::Body* beam : beams) {
        for (const Vec2& corner : *beam->mShape) {
            if (!pointInPolygon(goalZone, beam->toWorld(corner))) {
                return false;
            }
        }
    }
    return true;
}

// For weight 2 and cost 4: q = 2, then 0.02, and 2 / 0.02 gives 100, which is 100 * 2^2 / 4.
float score(float weight, float cost) {
    double q = static_cast<double>(cost) / weight;
    q = q * static_cast<double>(kScoreScale);
    return static_cast<float>(weight / q);
}
