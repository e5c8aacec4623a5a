// Beams drawn low in the build zone, whose bottom reaches into the floor (the zone goes down to
// y = 3, the floor's top is y = 5), by the wall, under the ramp's tip: wherever the zone lets the
// player draw one, the beam tool makes it as drawn, and the contact pass lifts it onto the open
// side of the ground, where it comes to rest.
#include "GameFixture.h"
#include "support/GroundJudge.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFloorTop = 5.0f;
// What a resting beam's corner may sink into the ground between two contact passes.
constexpr double kRestingSink = 0.05;

std::string name(Vec2 from, Vec2 to) {
    return "(" + std::to_string(from.x) + ", " + std::to_string(from.y) + ") to (" +
           std::to_string(to.x) + ", " + std::to_string(to.y) + ")";
}

// Beams from a grid of starts across the zone, the bottom line y = 3 and the floor's top among
// them, in every direction and of four lengths, drawn through the input operations and run for
// four seconds of 60 frames each. Those whose end lies outside the zone are cancelled by the
// tool, as always; every other one is made and ends on the open side of the ground, at the wall
// as anywhere else.
TEST_F(GameTest, EveryBeamTheToolMakesEndsOnTheOpenSideOfTheGround) {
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
                    EXPECT_GT(beam->mCurrent.position.y, kFloorTop) << name(from, to);
                    EXPECT_LT(GroundJudge::deepestCorner(*beam), kRestingSink) << name(from, to);
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
    // Every beam whose end lies in the zone is made.
    EXPECT_GT(made, 1000);
    EXPECT_EQ(refused, 0);
}

// Beams drawn deep into the floor: with their lower corners nearer the floor's bottom than its
// top, nearer its left edge (against the wall) than its top, or under the ramp's tip. The pass
// lifts each onto the floor (or the ramp), where it comes to rest, never down through the floor
// or into the seam with the wall.
TEST_F(GameTest, BeamsDrawnDeepInTheFloorAreLiftedOntoIt) {
    struct Case {
        Vec2 from, to;
    };
    const Case cases[] = {
        {{4, 3}, {16, 3}},      {{4, 3.25f}, {16, 3.25f}}, {{6, 3}, {12, 3}},
        {{10, 3}, {16, 3}},     {{2.1f, 4}, {4.1f, 4}},    {{14, 3}, {17.9f, 3.5f}},
        {{2.1f, 3}, {2.1f, 9}}, {{2.1f, 3}, {9, 3}},
    };
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, c.from, c.to);
        ASSERT_EQ(t.game.mBeams.size(), 1u) << name(c.from, c.to);
        t.key(Key::kSpace);
        for (int frame = 0; frame < 240; ++frame) {
            t.game.update(nullptr, 1.0f / 60.0f);
        }
        const Physics::Body* beam = t.game.mBeams.front();
        EXPECT_LT(GroundJudge::deepestCorner(*beam), kRestingSink) << name(c.from, c.to);
        EXPECT_GT(beam->mCurrent.position.y, kFloorTop) << name(c.from, c.to);
        EXPECT_LT(beam->velocity().length(), 0.3f) << name(c.from, c.to);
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
