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

// The pointer's point for a world point, as an 800 by 600 window delivers it: rounded to the
// nearest pixel and taken back to world units.
Vec2 atPixel(Vec2 p) {
    return Vec2(float(pixelX(p.x)) * 60.0f / 800.0f,
                (600.0f - float(pixelY(p.y))) * 60.0f / 600.0f);
}

// Each beam is made as drawn, ground or no ground in its way: a rectangle 2 units wide around the
// segment between the pointer's two pixels, its mass the segment's length, placed at its middle.
// The outline is computed here from the case's own points, corner by corner.
TEST_F(GameTest, BeamsAreMadeAsDrawnWhereverTheyStart) {
    struct Case {
        Vec2 from, to;
    };
    const Case cases[] = {
        {{4, 10}, {16, 10}},  {{6, 6.5f}, {12, 6.5f}}, {{3, 20}, {17, 29}},
        {{10, 8}, {10, 28}},  {{6, 4.5f}, {12, 4.5f}}, // into the floor
        {{8, 4}, {13, 7}},                             //
        {{9, 3.8f}, {9, 12}},                          // standing, deep in the floor
        {{17, 29}, {3, 20}},                           // drawn right to left
    };
    // World units: the corners are computed in another order than the game's.
    constexpr float kCornerTolerance = 1e-4f;
    constexpr float kHalfWidth = 1.0f;
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, c.from, c.to);
        ASSERT_EQ(t.game.mBeams.size(), 1u) << name(c.from, c.to);
        const Physics::Body* made = t.game.mBeams.front();

        const Vec2 from = atPixel(c.from);
        const Vec2 to = atPixel(c.to);
        const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // The left of the segment, seen from its start, half a width out.
        const double nx = -dy / length * kHalfWidth, ny = dx / length * kHalfWidth;
        const double expected[4][2] = {{from.x - nx, from.y - ny},
                                       {from.x + nx, from.y + ny},
                                       {to.x + nx, to.y + ny},
                                       {to.x - nx, to.y - ny}};
        ASSERT_EQ(made->mShape->size(), 4u) << name(c.from, c.to);
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 corner = made->toWorld((*made->mShape)[i]);
            EXPECT_NEAR(corner.x, expected[i][0], kCornerTolerance)
                << name(c.from, c.to) << ", corner " << i;
            EXPECT_NEAR(corner.y, expected[i][1], kCornerTolerance)
                << name(c.from, c.to) << ", corner " << i;
        }
        EXPECT_NEAR(made->mCurrent.position.x, (from.x + to.x) / 2.0, kCornerTolerance)
            << name(c.from, c.to);
        EXPECT_NEAR(made->mCurrent.position.y, (from.y + to.y) / 2.0, kCornerTolerance)
            << name(c.from, c.to);
        EXPECT_EQ(made->mCurrent.angle, 0.0f) << name(c.from, c.to);
        EXPECT_NEAR(made->mMass, length, 1e-5 * length) << name(c.from, c.to);
        EXPECT_NEAR(t.game.mWeight, length, 1e-5 * length) << name(c.from, c.to);
    }
}

} // namespace
