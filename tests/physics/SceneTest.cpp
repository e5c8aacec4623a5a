// Whole scenes on the game's level: beams land and rest, engines roll, springs swing and settle.
#include "support/Scenes.h"

#include "physics/ThreadTuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Physics::Body;
using Scenes::Scene;

constexpr int kStepsPerSecond = 60;
constexpr float kFloorTop = 5.0f;

// Checks that a body has come to rest: over one more simulated second its centre and angle stay
// put, and its speeds are no more than what one step of gravity gives a resting body.
void expectSettled(Scene& scene, const Body& body, const char* what) {
    const Physics::BodyState before = body.mCurrent;
    scene.run(kStepsPerSecond);
    EXPECT_NEAR(body.mCurrent.position.x, before.position.x, 0.05f) << what;
    EXPECT_NEAR(body.mCurrent.position.y, before.position.y, 0.05f) << what;
    EXPECT_NEAR(body.mCurrent.angle, before.angle, 0.01f) << what;
    EXPECT_LT(body.velocity().length(), 0.3f) << what;
    EXPECT_LT(std::fabs(body.angularVelocity()), 0.1f) << what;
}

// A dropped beam lands and rests on the floor: lying down when it falls flat or tilted, standing
// on its end when it falls upright (its centre stays above its two-unit base). The contact pass
// settles a lying beam with a slight tilt, one bottom corner on the floor and the other a little
// above it; a standing beam rocks on its end for several seconds before it is still.
TEST(Scene, DroppedBeamComesToRestOnTheFloor) {
    struct Case {
        const char* what;
        Vec2 start;
        Vec2 end;
        float height; // of the resting beam, across the floor's top
        int seconds;  // to settle
    };
    const Case cases[] = {
        {"dropped flat", {8, 12}, {16, 12}, Scenes::kBeamWidth, 4},
        {"dropped tilted", {5, 9}, {11, 14}, Scenes::kBeamWidth, 4},
        {"dropped upright", {9, 8}, {9, 15}, 7.0f, 15},
    };
    constexpr float kTilt = 0.15f; // height difference of the two corners on the floor
    for (const Case& c : cases) {
        Scene scene;
        scene.addGround();
        Body* beam = scene.addBeam(c.start, c.end);
        scene.run(c.seconds * kStepsPerSecond);
        expectSettled(scene, *beam, c.what);

        // Two corners on the floor's top, two the beam's height above it.
        std::vector<float> heights;
        for (const Vec2& corner : *beam->mShape) {
            heights.push_back(beam->toWorld(corner).y);
        }
        std::sort(heights.begin(), heights.end());
        EXPECT_NEAR(heights[0], kFloorTop, 0.02f) << c.what;
        EXPECT_NEAR(heights[1], kFloorTop, kTilt) << c.what;
        EXPECT_NEAR(heights[2], kFloorTop + c.height, kTilt) << c.what;
        EXPECT_NEAR(heights[3], kFloorTop + c.height, kTilt) << c.what;
        EXPECT_NEAR(beam->mCurrent.position.y, kFloorTop + 0.5f * c.height, 0.1f) << c.what;
    }
}

TEST(Scene, BeamWithAnEngineTumblesToTheRight) {
    Scene scene;
    scene.addGround();
    Body* beam = scene.addBeam(Vec2(6, 8), Vec2(12, 8));
    scene.addEngine(beam, Vec2(9, 8));
    const Vec2 start = beam->mCurrent.position;
    float lowest = start.y;
    for (int i = 0; i < 3 * kStepsPerSecond; ++i) {
        scene.world.step(Scenes::kFrameTime);
        lowest = std::min(lowest, beam->mCurrent.position.y);
    }
    EXPECT_GT(beam->mCurrent.position.x, start.x + 10.0f); // rolled well to the right
    EXPECT_LT(beam->mCurrent.angle, -2.0f * 3.1415927f);   // more than a full clockwise turn
    EXPECT_GT(lowest, kFloorTop);                          // along the floor, not through it
    // The engine drives while the beam turns slower than π, so it overshoots by one step at most.
    const float length = 6.0f;
    const float driveAcceleration = 200.0f / (length * length + 4.0f);
    EXPECT_LE(std::fabs(beam->angularVelocity()),
              Scenes::kEngineMaxSpeed + driveAcceleration * Scenes::kFrameTime);
}

TEST(Scene, BeamsJoinedByASpringSwingAndSettle) {
    Scene scene;
    scene.addGround();
    Body* a = scene.addBeam(Vec2(4, 10), Vec2(10, 10));
    Body* b = scene.addBeam(Vec2(12, 14), Vec2(18, 14)); // lands later than a
    Physics::Spring* spring = scene.addSpring(a, Vec2(10, 10), b, Vec2(12, 14));
    auto stretch = [&] {
        return (a->toWorld(spring->mAnchorA) - b->toWorld(spring->mAnchorB)).length() -
               spring->mRestLength;
    };
    float largest = 0.0f;
    for (int i = 0; i < 9 * kStepsPerSecond; ++i) {
        scene.world.step(Scenes::kFrameTime);
        largest = std::max(largest, std::fabs(stretch()));
    }
    EXPECT_GT(largest, 0.2f); // the landing swung the pair against the spring
    expectSettled(scene, *a, "first beam");
    expectSettled(scene, *b, "second beam");
    EXPECT_NEAR(stretch(), 0.0f, 0.05f); // and it relaxed again
    EXPECT_GT(std::min(a->mCurrent.position.y, b->mCurrent.position.y), kFloorTop);
}

} // namespace

// A beam jammed between two blocks, a little narrower apart than it is long, each block more
// than a unit deep into it: each pushes it more than a unit deep into the other, ending its step
// before anything integrates. Those early ends alone would repeat for ever (the state comes back
// bit for bit); after kMaxEarlyEnds of them in a row a step runs to the end, so the world moves
// again and a force gathered between steps, like the player's pull on a beam, is spent instead
// of piling up.
TEST(Scene, GroundPiecesPushingABodyBackAndForthCannotFreezeTheWorld) {
    // On one thread, and on several with the witness's chunk run by another thread, perhaps
    // before the beam's.
    struct Threading {
        std::size_t threads;
        bool fromTheBack;
    };
    for (const Threading t :
         {Threading{1, false}, Threading{2, false}, Threading{2, true}, Threading{8, true}}) {
        SCOPED_TRACE(std::to_string(t.threads) +
                     (t.fromTheBack ? " threads, from the back" : " threads"));
        Scene scene;
        scene.addStaticPiece({{-10, -5}, {-1.8f, -5}, {-1.8f, 5}, {-10, 5}});
        scene.addStaticPiece({{1.8f, -5}, {10, -5}, {10, 5}, {1.8f, 5}});
        scene.useThreads(t.threads, 1);
        Physics::ThreadTuning::setChunksFromTheBack(scene.world, t.fromTheBack);
        Body* beam = scene.addBeam(Vec2(-3, 0), Vec2(3, 0));
        Body* witness = scene.addBeam(Vec2(8, 30), Vec2(12, 30)); // high in the air, after the beam

        const Vec2 pull(5.0f, 0.0f);
        std::vector<Physics::BodyState> earlyEnded;
        int inARow = 0;
        int forced = 0;
        for (int step = 0; step < 2 * kStepsPerSecond; ++step) {
            witness->addForce(pull);
            const Vec2 witnessBefore = witness->mCurrent.position;
            scene.world.step(Scenes::kFrameTime);
            const bool integrated = witness->mCurrent.position != witnessBefore;
            EXPECT_EQ(integrated, scene.world.earlyEnds() == 0) << "step " << step;
            EXPECT_EQ(witness->mForce, integrated ? Vec2(0, 0) : pull * float(inARow + 1));
            inARow = integrated ? 0 : inARow + 1;
            ASSERT_LE(inARow, PhysicsSystem::kMaxEarlyEnds) << "step " << step;
            if (!integrated && forced == 0) {
                earlyEnded.push_back(beam->mCurrent);
            }
            if (integrated && !earlyEnded.empty()) {
                forced += 1;
            }
        }
        // The back and forth did happen: the first early ends came back to the same state.
        ASSERT_EQ(earlyEnded.size(), std::size_t(PhysicsSystem::kMaxEarlyEnds));
        EXPECT_EQ(std::memcmp(&earlyEnded[0], &earlyEnded[2], sizeof earlyEnded[0]), 0);
        EXPECT_NE(earlyEnded[0].position, earlyEnded[1].position);
        EXPECT_GE(forced, 1);
    }
}
