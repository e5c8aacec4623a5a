// A rigid body: its defaults, outline and mass properties, transforms, velocities and impulses.
#include "physics/Body.h"
#include "physics/Transform.h"

#include "support/Scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Physics::Body;

// A fresh body has unit mass and inertia with inverses of 1, no outline, and is not fixed.
TEST(Body, StartsWithUnitMassAtTheOrigin) {
    const Body body;
    EXPECT_EQ(body.mMass, 1.0f);
    EXPECT_EQ(body.mInverseMass, 1.0f);
    EXPECT_EQ(body.mInertia, 1.0f);
    EXPECT_EQ(body.mInverseInertia, 1.0f);
    EXPECT_EQ(body.mCurrent.position, Vec2(0, 0));
    EXPECT_EQ(body.mCurrent.angle, 0.0f);
    EXPECT_FALSE(body.mFixed);
    EXPECT_EQ(body.mShape, nullptr);
}

TEST(Body, SetShapeCentresTheOutlineOnItsVertexAverage) {
    Body body;
    // The mass is set before the outline, so setShape works with mass 4.
    body.setMass(4.0f);
    Polygon square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    body.setShape(&square);
    // setShape changes the caller's polygon in place: each vertex moves by the vertex average (1,
    // 1), which becomes the body's position.
    EXPECT_EQ(square, (Polygon{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
    EXPECT_EQ(body.mCurrent.position, Vec2(1, 1));
    // The expected 1/8 equals mass 4 times the mean squared distance of the centred vertices (each
    // is √2 away, giving 2): 4 × 2 = 8. mInertia itself keeps its default of 1.
    EXPECT_FLOAT_EQ(body.mInverseInertia, 1.0f / 8.0f);
    EXPECT_EQ(body.mMass, 4.0f);
    EXPECT_EQ(body.mInverseMass, 0.25f);
    EXPECT_EQ(body.mInertia, 1.0f);
}

TEST(Body, SetShapeUsesTheVertexAverageNotTheAreaCentroid) {
    Body body;
    // Two of the four vertices close together at the right pull the centre there.
    Polygon outline{{0, 0}, {0, 2}, {4, 1.1f}, {4, 0.9f}};
    body.setShape(&outline);
    // Vertex average: x = (0 + 0 + 4 + 4) / 4 = 2 and y = (0 + 2 + 1.1 + 0.9) / 4 = 1.
    EXPECT_FLOAT_EQ(body.mCurrent.position.x, 2.0f);
    EXPECT_FLOAT_EQ(body.mCurrent.position.y, 1.0f);
}

TEST(Body, SetMassAfterTheOutlineUpdatesTheInertia) {
    Body body;
    Polygon square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    body.setShape(&square);
    // The same 1/8 as when the mass comes first, so the order of setShape and setMass does not
    // matter here.
    body.setMass(4.0f);
    EXPECT_FLOAT_EQ(body.mInverseInertia, 1.0f / 8.0f);
}

TEST(Body, IsABeamAsTheGameDrawsIt) {
    Scenes::Scene scene;
    // A beam of length 4 along x gives mass 4, centre (12, 10) and a 4 by 2 outline.
    const Body* beam = scene.addBeam(Vec2(10, 10), Vec2(14, 10));
    EXPECT_EQ(*beam->mShape, (Polygon{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}}));
    EXPECT_EQ(beam->mMass, 4.0f);
    EXPECT_EQ(beam->mCurrent.position, Vec2(12, 10));
    // Each corner (±2, ±1) is at squared distance 5, and 4 × 5 = 20.
    EXPECT_FLOAT_EQ(beam->mInverseInertia, 1.0f / 20.0f);
    EXPECT_EQ(beam->mCurrent.angle, 0.0f);
}

TEST(Body, TransformsRoundTripAtAQuarterTurn) {
    Body body;
    body.mCurrent.position = Vec2(3, 4);
    // The float nearest π/2. The local point (1, 0) turns to (0, 1), and adding the position (3,
    // 4) gives (3, 5); the tolerance absorbs the float's residual cosine.
    body.mCurrent.angle = 1.5707964f;
    const Vec2 world = body.toWorld(Vec2(1, 0));
    EXPECT_NEAR(world.x, 3.0f, 1e-6f);
    EXPECT_NEAR(world.y, 5.0f, 1e-6f);
    const Vec2 local = body.toLocal(world);
    EXPECT_NEAR(local.x, 1.0f, 1e-6f);
    EXPECT_NEAR(local.y, 0.0f, 1e-6f);
}

// toLocal turns by -angle. The transform takes cos(-angle) and sin(-angle) from the cosine and
// sine of angle; that is exact only while the C library's cosine is even and its sine odd.
TEST(Body, TransformOfTheNegatedAngleIsExact) {
    // A fixed seed makes every run check the same angles. Odd iterations use angles up to 1e6 in
    // size, to cover large arguments as well as small ones.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> small(-8.0f, 8.0f);
    std::uniform_real_distribution<float> large(-1e6f, 1e6f);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        const float angle = i % 2 == 0 ? small(random) : large(random);
        const Physics::Transform transform(Vec2(), angle);
        volatile double negated = -static_cast<double>(angle); // no folding of sin(-x)
        // cInv and sInv must equal, bit for bit, the double cosine and sine of the negated angle
        // rounded to float.
        mismatches += transform.cInv != static_cast<float>(std::cos(negated)) ? 1 : 0;
        mismatches += transform.sInv != static_cast<float>(std::sin(negated)) ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Body, PointVelocityAddsTheTurning) {
    Body body;
    body.mCurrent.position = Vec2(5, 5);
    // With inertia 1, angular velocity is 2. At offset (1, 0) the turning adds (0, 2); at offset
    // (0, 1) it adds (-2, 0).
    body.mCurrent.angularMomentum = 2.0f;
    EXPECT_EQ(body.velocityAt(Vec2(6, 5)), Vec2(0, 2));
    EXPECT_EQ(body.velocityAt(Vec2(5, 6)), Vec2(-2, 0));
}

TEST(Body, ImpulseAndForceOffTheCentreTurnTheBody) {
    Body body;
    body.mCurrent.position = Vec2(5, 5);
    // The offset is (0, 1), so the angular change is r × J = 0·0 − 1·1 = −1.
    body.applyImpulseAt(Vec2(1, 0), Vec2(5, 6));
    EXPECT_EQ(body.mCurrent.momentum, Vec2(1, 0));
    EXPECT_EQ(body.mCurrent.angularMomentum, -1.0f);
    // The offset is (2, 0), so the torque is 2·2 − 0·0 = 4.
    body.applyForceAt(Vec2(0, 2), Vec2(7, 5));
    EXPECT_EQ(body.mForce, Vec2(0, 2));
    EXPECT_EQ(body.mTorque, 4.0f);
    body.clearForces();
    EXPECT_EQ(body.mForce, Vec2(0, 0));
    EXPECT_EQ(body.mTorque, 0.0f);
}

TEST(Body, FixedBodyTakesNothingAndDoesNotMove) {
    Body body;
    body.mFixed = true;
    body.mCurrent.momentum = Vec2(1, 1);
    body.mCurrent.angularMomentum = 1.0f;
    body.addForce(Vec2(1, 0));
    body.applyForceAt(Vec2(1, 0), Vec2(0, 1));
    body.applyImpulseAt(Vec2(1, 0), Vec2(0, 1));
    EXPECT_EQ(body.mForce, Vec2(0, 0));
    EXPECT_EQ(body.mTorque, 0.0f);
    EXPECT_EQ(body.mCurrent.momentum, Vec2(1, 1));
    // The stored momentum is kept, but a fixed body reports zero velocity everywhere.
    EXPECT_EQ(body.velocity(), Vec2(0, 0));
    EXPECT_EQ(body.angularVelocity(), 0.0f);
    EXPECT_EQ(body.velocityAt(Vec2(3, 3)), Vec2(0, 0));
}

TEST(Body, SetPositionCopiesTheWholeStateToPrevious) {
    Body body;
    body.mCurrent.momentum = Vec2(2, 3);
    body.mCurrent.angle = 0.5f;
    // Momentum and angle are copied into mPrevious along with the new position.
    body.setPosition(Vec2(7, 8));
    EXPECT_EQ(body.mPrevious.position, Vec2(7, 8));
    EXPECT_EQ(body.mPrevious.momentum, Vec2(2, 3));
    EXPECT_EQ(body.mPrevious.angle, 0.5f);
}

// A mass that is not positive and finite, or an outline without vertices, must never divide by
// zero: such a body has no inverse mass or inertia and is not simulated.
TEST(Body, DegenerateMassOrOutlineIsNotSimulated) {
    struct Case {
        float mass;
        bool emptyOutline;
    };
    // 1e-45f rounds to the smallest subnormal float, whose inverse would overflow. NaN and
    // infinity fail the positive-and-finite rule, and the last case pairs a valid mass with an
    // empty outline.
    const Case cases[] = {{0.0f, false},     {-2.0f, false},  {NAN, false},
                          {INFINITY, false}, {1e-45f, false}, {3.0f, true}};
    for (const Case& c : cases) {
        Body body;
        // The mass is set before the outline, so setShape sees the degenerate mass.
        body.setMass(c.mass);
        Polygon outline;
        if (!c.emptyOutline) {
            outline = Polygon{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
        }
        body.setShape(&outline);
        EXPECT_FALSE(body.isSimulated()) << c.mass;
        EXPECT_TRUE(std::isfinite(body.mInverseMass)) << c.mass;
        EXPECT_TRUE(std::isfinite(body.mInverseInertia)) << c.mass;
        EXPECT_TRUE(std::isfinite(body.mCurrent.position.x)) << c.mass;
        EXPECT_TRUE(std::isfinite(body.mCurrent.position.y)) << c.mass;
    }
}

TEST(Body, ZeroLengthBeamStandsWhereItWasDrawn) {
    Scenes::Scene scene;
    // A zero-length beam gets no inverse mass and stays at the drawn point.
    const Body* beam = scene.addBeam(Vec2(10, 10), Vec2(10, 10));
    EXPECT_EQ(beam->mCurrent.position, Vec2(10, 10));
    EXPECT_EQ(beam->mInverseMass, 0.0f);
    EXPECT_FALSE(beam->isSimulated());
}

} // namespace
