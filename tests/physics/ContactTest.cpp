// The contact pass: pushing a body out of a static polygon and the impulse that answers it.
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

#include <gtest/gtest.h>

namespace {

using Physics::Body;

// A thick floor whose top is at y = 5, counter-clockwise.
const Polygon kFloor{{-20, 0}, {20, 0}, {20, 5}, {-20, 5}};

// A body of mass 1 whose outline is a diamond with its lowest vertex 2 below its centre.
struct Diamond {
    Polygon outline{{0, 2}, {1, 0}, {0, -2}, {-1, 0}}; // clockwise
    Body body;

    Diamond(const Vec2& centre, const Vec2& velocity) {
        body.mShape = &outline;
        body.setPosition(centre);
        body.mCurrent.momentum = velocity;
    }
};

TEST(Contact, VertexInTheGroundIsPushedOutAndAnswered) {
    struct Case {
        const char* what;
        Vec2 velocity;
        Vec2 velocityAfter;
        float angularMomentumAfter;
    };
    const Case cases[] = {
        {"falls at 2: leaves at 0.2", {0, -2}, {0, 0.2f}, 0.0f},
        {"also slides at 1: friction reverses the slide", {1, -2}, {-0.2f, 0.2f}, -2.4f},
        {"approaches at exactly 0.1: answered", {0, -0.1f}, {0, 0.01f}, 0.0f},
        {"sinks slowly: only pushed out", {0, -0.05f}, {0, -0.05f}, 0.0f},
        {"rises: only pushed out", {0, 1}, {0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        Diamond d(Vec2(1, 6.9f), c.velocity); // lowest vertex 0.1 deep
        PhysicsSystem world;
        EXPECT_TRUE(world.collideBody(&d.body, kFloor)) << c.what;
        EXPECT_FLOAT_EQ(d.body.mCurrent.position.y, 7.0f) << c.what;
        EXPECT_EQ(d.body.mCurrent.position.x, 1.0f) << c.what;
        EXPECT_NEAR(d.body.velocity().x, c.velocityAfter.x, 1e-6f) << c.what;
        EXPECT_NEAR(d.body.velocity().y, c.velocityAfter.y, 1e-6f) << c.what;
        EXPECT_NEAR(d.body.mCurrent.angularMomentum, c.angularMomentumAfter, 1e-6f) << c.what;
        EXPECT_EQ(d.body.mPrevious.position, d.body.mCurrent.position) << c.what;
    }
}

TEST(Contact, GroundVertexInsideTheBodyPushesItOut) {
    const Polygon spike{{0, 0}, {2, 0}, {1, 1}}; // counter-clockwise, apex at (1, 1)
    Polygon outline{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}};
    Body body;
    body.mShape = &outline;
    body.setPosition(Vec2(1, 1.9f)); // the apex is 0.1 above the body's lower edge
    body.mCurrent.momentum = Vec2(0, -2);
    PhysicsSystem world;
    EXPECT_TRUE(world.collideBody(&body, spike));
    EXPECT_FLOAT_EQ(body.mCurrent.position.y, 2.0f);
    EXPECT_NEAR(body.velocity().y, 0.2f, 1e-6f);
}

TEST(Contact, NormalTurnsWithTheBody) {
    // The same spike under the same body turned by half a turn: its lower edge is the outline's
    // upper one, and the pass still pushes up.
    const Polygon spike{{0, 0}, {2, 0}, {1, 1}};
    Polygon outline{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}};
    Body body;
    body.mShape = &outline;
    body.mCurrent.angle = 3.1415927f;
    body.setPosition(Vec2(1, 1.9f));
    PhysicsSystem world;
    world.collideBody(&body, spike);
    EXPECT_NEAR(body.mCurrent.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(body.mCurrent.position.x, 1.0f, 1e-5f);
}

TEST(Contact, CorrectionDeeperThanOneEndsThePassBeforeAnyImpulse) {
    struct Case {
        float depth; // of the lowest vertex
        bool passGoesOn;
        float velocityAfter;
    };
    const Case cases[] = {
        {1.0f, true, 0.2f},  // exactly one unit: corrected and answered
        {1.5f, false, -2.0f} // deeper: corrected, then the step ends
    };
    for (const Case& c : cases) {
        Diamond d(Vec2(1, 7.0f - c.depth), Vec2(0, -2));
        PhysicsSystem world;
        EXPECT_EQ(world.collideBody(&d.body, kFloor), c.passGoesOn) << c.depth;
        EXPECT_FLOAT_EQ(d.body.mCurrent.position.y, 7.0f) << c.depth;
        EXPECT_NEAR(d.body.velocity().y, c.velocityAfter, 1e-6f) << c.depth;
        EXPECT_EQ(d.body.velocity().x, 0.0f) << c.depth;
    }
}

TEST(Contact, ImpulseUsesTheLeverOfTheContactPoint) {
    // Contact off to the side: K grows by (r x n)^2 / I, so the impulse is smaller than head-on.
    Body body;
    body.mInverseInertia = 0.5f;
    body.mCurrent.momentum = Vec2(0, -2);
    PhysicsSystem world;
    world.resolveContact(Physics::Contact{&body, Vec2(0, 1), Vec2(1, -1)});
    // K = 1 + 1 * 0.5; q = -2 / 1.5; the normal impulse 1.1 * 4 / 3 acts at lever 1.
    EXPECT_FLOAT_EQ(body.mCurrent.momentum.y, -2.0f + 1.1f * 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(body.mCurrent.angularMomentum, 1.1f * 4.0f / 3.0f);
}

} // namespace
