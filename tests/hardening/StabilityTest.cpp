// Machines whose springs are too stiff for the frame time: the explicit step swings them ever
// wider, and without a guard their state overflows to infinity and then to NaN, which the game
// would go on stepping, testing against the goal and drawing. Each case builds such a machine
// with the player's own operations, runs it for many frames and requires every beam to stay
// finite. The first case is the game fuzzer's finding, as it played it but for its lower beam.
#include "../game/GameFixture.h"

#include "physics/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

bool finite(const Physics::BodyState& s) {
    return std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
           std::isfinite(s.momentum.x) && std::isfinite(s.momentum.y) && std::isfinite(s.angle) &&
           std::isfinite(s.angularMomentum);
}

struct Spring {
    Vec2 from, to; // world points on two different beams
};

struct Case {
    const char* name;
    std::vector<std::pair<Vec2, Vec2>> beams;
    std::vector<Spring> springs;
    float frameTime; // seconds
};

const Case kCases[] = {
    // Two light beams 11.5 units apart, joined twice at the same points, at ten frames a second.
    // The fuzzer drew the lower one at y = 3.5, so deep in the floor that the contact pass pushed
    // it down; the beam tool no longer makes such a beam, so it lies on the floor here.
    {"doubled spring, slow frames",
     {{{8.85f, 6.0f}, {10.84f, 6.0f}}, {{8.85f, 17.5f}, {12.44f, 17.5f}}},
     {{{10.64f, 6.0f}, {10.64f, 17.5f}}, {{10.64f, 6.0f}, {10.64f, 17.5f}}},
     0.098f},
    // A stub of a beam, one pixel long, sprung to a long one, at thirty frames a second.
    {"stub on a spring, fast frames",
     {{{4.0f, 20.0f}, {16.0f, 20.0f}}, {{10.0f, 25.0f}, {10.1f, 25.0f}}},
     {{{10.0f, 20.0f}, {10.05f, 25.0f}}},
     1.0f / 30.0f},
};

constexpr int kFrames = 2000;

// Builds the case's machine, runs it, and gives the first frame after which a beam is not finite,
// or -1.
int firstFrameNotFinite(const Case& c) {
    GameSession session;
    for (const auto& [from, to] : c.beams) {
        session.click(MouseButton::kLeft, from, to);
    }
    EXPECT_EQ(session.game.mBeams.size(), c.beams.size());
    for (const Spring& spring : c.springs) {
        session.click(MouseButton::kRight, spring.from, spring.to);
    }
    EXPECT_EQ(session.game.mSprings.size(), c.springs.size());

    session.key(Key::kSpace);
    for (int frame = 0; frame < kFrames; ++frame) {
        session.game.update(nullptr, c.frameTime);
        for (const Physics::Body* beam : session.game.mBeams) {
            if (!finite(beam->mCurrent)) {
                return frame;
            }
        }
    }
    return -1;
}

TEST(Stability, StiffMachinesStayFinite) {
    for (const Case& c : kCases) {
        EXPECT_EQ(firstFrameNotFinite(c), -1) << c.name;
    }
}

} // namespace
