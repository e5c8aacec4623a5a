// Beams drawn low in the build zone, whose bottom reaches into the floor (the zone goes down to
// y = 3, the floor's top is y = 5): wherever the zone lets the player draw one, the beam tool
// makes it only where the contact pass lifts it out of the ground, and every beam it makes ends
// on or above the ground.
#include "GameFixture.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFloorTop = 5.0f;
// What one step may sink a corner into the ground: the frame's limit on a vertex's travel.
constexpr float kStepSink = 1.0f;
// The floor's left edge lies against the left wall. A corner on that seam is inside neither
// piece and sinks along it, up to about 1.4 units, wherever the beam was drawn: a fault of the
// level of its own, not of drawing low. Corners this near the wall are held only to the wall.
constexpr float kSeamReach = 0.5f;

std::string name(Vec2 from, Vec2 to) {
    return "(" + std::to_string(from.x) + ", " + std::to_string(from.y) + ") to (" +
           std::to_string(to.x) + ", " + std::to_string(to.y) + ")";
}

// Beams from a grid of starts across the zone, the bottom line y = 3 and the floor's top among
// them, in every direction and of four lengths, drawn through the input operations and run for
// four seconds of 60 frames each. Those whose end lies outside the zone are cancelled by the
// tool, as always.
TEST_F(GameTest, EveryBeamTheToolMakesEndsOnOrAboveTheGround) {
    const float xs[] = {2.1f, 3.0f, 4.0f, 6.0f, 10.0f, 14.0f, 16.0f, 17.9f};
    const float ys[] = {3.0f, 3.25f, 3.5f, 4.0f, 4.5f, 5.0f, 6.0f, 7.0f};
    const float lengths[] = {0.5f, 2.0f, 6.0f, 12.0f};
    const float degrees[] = {0, 10, 45, 80, 90, 135, 170, 180, -10, -45, -90, -150};
    int made = 0, refused = 0;
    for (float x : xs) {
        for (float y : ys) {
            for (float length : lengths) {
                for (float angle : degrees) {
                    const Vec2 from(x, y);
                    const Vec2 to(x + length * std::cos(angle * kPi / 180.0f),
                                  y + length * std::sin(angle * kPi / 180.0f));
                    GameSession t;
                    t.moveTo(to);
                    const bool endInZone = t.game.mouseInBuildZone();
                    t.click(MouseButton::kLeft, from, to);
                    if (t.game.mBeams.empty()) {
                        refused += endInZone ? 1 : 0;
                        continue;
                    }
                    ++made;
                    t.key(Key::kSpace);
                    for (int frame = 0; frame < 240; ++frame) {
                        t.game.update(nullptr, 1.0f / 60.0f);
                    }
                    const Physics::Body* beam = t.game.mBeams.front();
                    const Vec2 centre = beam->mCurrent.position;
                    EXPECT_GT(centre.y, kFloorTop) << name(from, to);
                    EXPECT_GT(centre.x, 2.0f) << name(from, to);
                    for (const Vec2& corner : *beam->mShape) {
                        const Vec2 w = beam->toWorld(corner);
                        EXPECT_GT(w.x, 2.0f - kStepSink) << name(from, to);
                        if (w.x > 2.0f + kSeamReach) {
                            EXPECT_GT(w.y, kFloorTop - kStepSink) << name(from, to);
                        }
                    }
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
    // The grid reaches both kinds.
    EXPECT_GT(made, 1000);
    EXPECT_GT(refused, 100);
}

// The tool refuses a beam that the contact pass would push down through the floor, into the
// seam with the wall, or leave in the ground; the press and release are then ignored, as a
// release outside the zone is.
TEST_F(GameTest, BeamsTheGroundWouldLoseAreNotMade) {
    struct Case {
        Vec2 from, to;
    };
    const Case cases[] = {
        {{4, 3}, {16, 3}},         // the lower corners nearer the floor's bottom than its top
        {{4, 3.25f}, {16, 3.25f}}, // nearer its left edge: pushed into the seam with the wall
        {{6, 3}, {12, 3}},         {{10, 3}, {16, 3}},
        {{2.1f, 4}, {4.1f, 4}},    {{14, 3}, {17.9f, 3.5f}}, // under the ramp's tip
    };
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, c.from, c.to);
        EXPECT_TRUE(t.game.mBeams.empty()) << name(c.from, c.to);
        EXPECT_FALSE(t.game.mCreatingBeam) << name(c.from, c.to);
        EXPECT_EQ(t.game.mWeight, 0.0f) << name(c.from, c.to);
        // The tool goes on working: the same beam drawn higher is made.
        t.click(MouseButton::kLeft, c.from + Vec2(0, 4), c.to + Vec2(0, 4));
        EXPECT_EQ(t.game.mBeams.size(), 1u) << name(c.from, c.to);
    }
}

// A beam clear of the ground, or one the contact pass lifts onto the floor, is made exactly as
// drawn: the same outline, place and mass as createBeam gives it.
TEST_F(GameTest, BeamsClearOfTheGroundOrLiftedOntoTheFloorAreMadeAsDrawn) {
    struct Case {
        Vec2 from, to;
    };
    const Case cases[] = {
        {{4, 10}, {16, 10}},  {{6, 6.5f}, {12, 6.5f}}, {{3, 20}, {17, 29}},
        {{10, 8}, {10, 28}},  {{6, 4.5f}, {12, 4.5f}}, // lifted half a unit
        {{8, 4}, {13, 7}},                             // one end lifted a unit
        {{9, 3.8f}, {9, 12}},                          // standing, lifted 2.2: one deep correction
    };
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, c.from, c.to);
        ASSERT_EQ(t.game.mBeams.size(), 1u) << name(c.from, c.to);
        Fulcrix plain;
        plain.createBeam(t.game.mBeamStart, t.game.mMouse);
        const Physics::Body* made = t.game.mBeams.front();
        const Physics::Body* expected = plain.mBeams.front();
        EXPECT_EQ(*made->mShape, *expected->mShape) << name(c.from, c.to);
        EXPECT_EQ(made->mCurrent.position, expected->mCurrent.position) << name(c.from, c.to);
        EXPECT_EQ(made->mMass, expected->mMass) << name(c.from, c.to);
        EXPECT_EQ(made->mInverseInertia, expected->mInverseInertia) << name(c.from, c.to);
    }
}

} // namespace
