// The broad phase of the contact pass changes nothing but the work done: every run must give
// bit-for-bit the states of the pass that tests every body against every polygon.
#include "BodyBytes.h"
#include "support/Scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Physics::Body;
using Scenes::Scene;

TEST(BroadPhase, LongRunIsBitForBitThePlainPass) {
    constexpr std::uint32_t kSeed = 20240611;
    Scene plain;
    Scene skipping;
    for (Scene* scene : {&plain, &skipping}) {
        scene->addGround();
        Scenes::dropBeams(*scene, 40, kSeed);
        Scenes::dropMachines(*scene, 24, kSeed); // 48 beams, 24 springs, 12 engines
    }
    plain.world.setBroadPhase(false);
    ASSERT_TRUE(skipping.world.broadPhase());

    // Frame times as uneven as the game's, up to four times the usual one.
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> frames(1, 8);
    for (int step = 1; step <= 4000; ++step) {
        const float dt = static_cast<float>(frames(random)) / 120.0f;
        plain.world.step(dt);
        skipping.world.step(dt);
        if (step % 500 == 0) {
            BodyBytes::expectSameBodies(plain, skipping, "broad phase", step);
            if (HasFailure()) {
                return;
            }
        }
    }
    // And the broad phase did spare most of the passes.
    EXPECT_LT(skipping.world.contactPasses(), plain.world.contactPasses() / 2);
}

// Every speed-up of the contact pass (the broad phase, the turned outlines kept through a body's
// passes, the inline polygon queries, one sine and cosine per transform, the threads) must leave
// every bit of a long run as the plain pass computed it on one thread. The digest below was taken
// from the plain pass once the ground became one solid (some of the pile's beams meet the seams
// and the ramp's foot, where that changed the pass); every way of running must still give it.
// A change of it means that the plain pass on one thread computes other states than before, bit
// for bit (the step or the contact pass changed); it is re-pinned only in a commit that says why.
TEST(BroadPhase, LongRunGivesThePinnedStatesEveryWay) {
    constexpr std::uint64_t kPinnedDigest = 0x8008af0dc22bd2dbull;
    constexpr std::uint32_t kSeed = 7;
    constexpr std::size_t kBodiesPerChunk = 7; // 84 bodies: 12 chunks
    for (bool broadPhase : {false, true}) {
        for (std::size_t threads : {1, 2, 3, 8}) {
            Scene scene;
            scene.addGround();
            Scenes::dropBeams(scene, 60, kSeed);
            Scenes::dropMachines(scene, 12, kSeed);
            scene.world.setBroadPhase(broadPhase);
            scene.useThreads(threads, kBodiesPerChunk);

            // Every 100 steps.
            std::uint64_t digest = BodyBytes::kDigestStart;
            std::mt19937 random(kSeed);
            std::uniform_int_distribution<int> frames(1, 8);
            for (int step = 1; step <= 2000; ++step) {
                scene.world.step(static_cast<float>(frames(random)) / 120.0f);
                if (step % 100 == 0) {
                    BodyBytes::mix(digest, scene);
                }
            }
            EXPECT_EQ(digest, kPinnedDigest) << (broadPhase ? "with" : "without")
                                             << " the broad phase, " << threads << " threads";
        }
    }
}

// A single body with a hand-made outline, stepped once with and once without the broad phase.
struct OneStep {
    Polygon outline;
    Body body;
    Scene scene;

    OneStep(const Polygon& shape, const Vec2& position, bool broadPhase) : outline(shape) {
        scene.addGround();
        body.mShape = &outline;
        body.setPosition(position);
        scene.world.addBody(&body);
        scene.world.setBroadPhase(broadPhase);
        scene.world.step(Scenes::kFrameTime);
    }
    const PhysicsSystem& world() const { return scene.world; }
};

// A point straight above a vertex where only one edge spans its x (the ramp has such vertices at
// x = 28 and x = 50, a body outline can have them too) is outside, however the pair is run: far
// apart by their boxes, the pair is skipped, and the plain pass leaves the body where it was.
TEST(BroadPhase, FarPairsOnAVertexColumnAreLeftAlone) {
    struct Case {
        const char* what;
        Polygon outline;
        Vec2 position;
    };
    const Case cases[] = {
        {"body corner high above the ramp's vertex at x = 50",
         {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}},
         {51, 21}},
        {"ramp vertex (15, 5) far below a corner column of a skewed body in the air",
         {{0, 2}, {2, 0}, {1, -1}, {-1, 1}},
         {15, 25}},
    };
    for (const Case& c : cases) {
        OneStep plain(c.outline, c.position, false);
        OneStep skipping(c.outline, c.position, true);
        EXPECT_EQ(plain.world().contactPasses(), 5u) << c.what;
        EXPECT_EQ(skipping.world().contactPasses(), 0u) << c.what;
        EXPECT_EQ(
            std::memcmp(&plain.body.mCurrent, &skipping.body.mCurrent, sizeof plain.body.mCurrent),
            0)
            << c.what;
        // No correction: the body only fell, by what one step of gravity gives.
        EXPECT_EQ(plain.body.mCurrent.position.x, c.position.x) << c.what;
        EXPECT_LT(std::fabs(plain.body.mCurrent.position.y - c.position.y), 0.01f) << c.what;
    }
}

// A point's early exit must hold at every scale. Below the smallest normal float the rounding of
// the crossing test is absolute, so the relative allowance vanishes there and the reach keeps an
// absolute floor: outlines and points of subnormal size (about 1e-42), just outside each side of
// the outline's box, are never judged outside where the crossing test finds them inside.
TEST(BroadPhase, PointBoundsHoldForSubnormalOutlines) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> ulps(-3, 3);
    constexpr int kScale = -139; // 2^-139, about 1.5e-42
    for (int i = 0; i < 200000; ++i) {
        Polygon outline;
        for (int v = 0; v < 3 + i % 3; ++v) {
            const float x = std::ldexp(unit(random), kScale);
            const float y = std::ldexp(unit(random), kScale);
            outline.push_back(Vec2(x, y));
        }
        Physics::OutlineBounds bounds;
        bounds.describe(outline);
        // On the box's bottom or top, give or take a few steps of the float grid.
        float y = i % 2 == 0 ? bounds.minY : bounds.maxY;
        for (int step = ulps(random); step != 0; step += step > 0 ? -1 : 1) {
            y = std::nextafter(y, step > 0 ? INFINITY : -INFINITY);
        }
        const Vec2 p(std::ldexp(unit(random), kScale), y);
        if (pointInPolygon(outline, p)) {
            ASSERT_TRUE(bounds.mayContain(p)) << "case " << i;
        }
    }
}

} // namespace
