// The time step: the order of its phases, integration, the early end, and the world's lists.
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using Physics::Body;

const Polygon kFloor{{-20, 0}, {20, 0}, {20, 5}, {-20, 5}}; // top at y = 5

// A 2 by 2 body of mass 1 (inverse inertia 1/2) centred on a point.
struct Box {
    Polygon outline{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    Body body;
    explicit Box(const Vec2& centre) {
        body.setShape(&outline);
        body.setPosition(centre);
    }
};

TEST(Step, FallsUnderGravityWithLinearDrag) {
    Box box(Vec2(0, 20));
    PhysicsSystem world;
    world.addBody(&box.body);
    world.step(0.1f);
    EXPECT_FLOAT_EQ(box.body.mCurrent.momentum.y, -0.982f);
    EXPECT_FLOAT_EQ(box.body.mCurrent.position.y, 20.0f - 0.0982f);
    EXPECT_EQ(box.body.mPrevious.position, Vec2(0, 20));
    world.step(0.1f); // the drag is now 0.491 upwards
    EXPECT_FLOAT_EQ(box.body.mCurrent.momentum.y, -1.9149f);
    EXPECT_NEAR(box.body.mCurrent.position.y, 20.0f - 0.28969f, 1e-5f);
    EXPECT_EQ(box.body.mCurrent.position.x, 0.0f);
    EXPECT_EQ(box.body.mForce, Vec2(0, 0));
}

TEST(Step, HeavierBodiesFallFaster) {
    Box light(Vec2(0, 0));
    Box heavy(Vec2(5, 0));
    heavy.body.setMass(4.0f);
    PhysicsSystem world;
    world.addBody(&light.body);
    world.addBody(&heavy.body);
    for (int i = 0; i < 6000; ++i) {
        world.step(0.02f);
    }
    EXPECT_NEAR(light.body.velocity().y, -19.64f, 0.01f);
    EXPECT_NEAR(heavy.body.velocity().y, -4 * 19.64f, 0.1f);
}

TEST(Step, KeepsTheAngularMomentumOfAFreeBody) {
    Box box(Vec2(0, 20));
    box.body.mCurrent.angularMomentum = 3.0f;
    PhysicsSystem world;
    world.addBody(&box.body);
    for (int i = 0; i < 10; ++i) {
        world.step(0.1f);
    }
    EXPECT_EQ(box.body.mCurrent.angularMomentum, 3.0f);
    EXPECT_FLOAT_EQ(box.body.mCurrent.angle, 10 * 0.1f * 1.5f);
}

TEST(Step, ForceGatheredBetweenStepsActsOnce) {
    Box box(Vec2(0, 20));
    PhysicsSystem world;
    world.setGravity(Vec2(0, 0));
    world.addBody(&box.body);
    box.body.addForce(Vec2(10, 0));
    world.step(0.1f);
    EXPECT_FLOAT_EQ(box.body.mCurrent.momentum.x, 1.0f);
    EXPECT_FLOAT_EQ(box.body.mCurrent.position.x, 0.1f);
    EXPECT_EQ(box.body.mForce, Vec2(0, 0));
    world.step(0.1f); // only the drag, -0.5 * 1, acts now
    EXPECT_FLOAT_EQ(box.body.mCurrent.momentum.x, 0.95f);
}

TEST(Step, ZeroTimePushesOutOfTheGroundButMovesNothingElse) {
    Box sunk(Vec2(0, 5.5f)); // lowest edge half a unit deep
    sunk.body.mCurrent.momentum = Vec2(0, -2);
    Box free(Vec2(0, 20));
    Spinner engine;
    engine.mBody = &free.body;
    engine.mDriveTorque = -5.0f;
    engine.mMaxSpeed = 3.1415927f;
    engine.mEnabled = true;
    PhysicsSystem world;
    world.setGround(Physics::Ground({kFloor}, std::nullopt));
    world.addBody(&sunk.body);
    world.addBody(&free.body);
    world.addMotor(&engine);
    world.step(0.0f);
    EXPECT_FLOAT_EQ(sunk.body.mCurrent.position.y, 6.0f);
    EXPECT_GT(sunk.body.mCurrent.momentum.y, -2.0f); // the impulse of the contact
    EXPECT_EQ(free.body.mCurrent.position, Vec2(0, 20));
    EXPECT_EQ(free.body.mCurrent.momentum, Vec2(0, 0));
    EXPECT_EQ(free.body.mCurrent.angularMomentum, 0.0f);
    EXPECT_EQ(free.body.mTorque, 0.0f); // the engine ran, and its torque was cleared
    EXPECT_EQ(free.body.mForce, Vec2(0, 0));
}

TEST(Step, DeepContactEndsTheStepForEveryBody) {
    Box before(Vec2(-10, 20));
    Box deep(Vec2(0, 4.5f)); // lowest edge 1.5 deep
    Box after(Vec2(10, 20));
    PhysicsSystem world;
    world.setGround(Physics::Ground({kFloor}, std::nullopt));
    world.addBody(&before.body);
    world.addBody(&deep.body);
    world.addBody(&after.body);
    before.body.addForce(Vec2(3, 0));
    world.step(0.1f);

    EXPECT_FLOAT_EQ(deep.body.mCurrent.position.y, 6.0f); // the correction remains
    EXPECT_EQ(deep.body.mCurrent.momentum, Vec2(0, 0));
    for (const Box* box : {&before, &after}) {
        EXPECT_EQ(box->body.mCurrent.momentum, Vec2(0, 0));
        EXPECT_EQ(box->body.mCurrent.position.y, 20.0f);
    }
    EXPECT_EQ(before.body.mForce, Vec2(3, 0)); // waits for the next completed step

    world.step(0.1f);
    EXPECT_FLOAT_EQ(before.body.mCurrent.momentum.x, 0.3f);
    EXPECT_EQ(before.body.mForce, Vec2(0, 0));
}

TEST(Step, FixedBodyIsLeftAloneButStillPushedOut) {
    Box fixed(Vec2(0, 5.5f));
    fixed.body.mFixed = true;
    fixed.body.mCurrent.momentum = Vec2(1, 2);
    fixed.body.mForce = Vec2(7, 7);
    Spinner engine; // adds its torque directly, whatever the flag
    engine.mBody = &fixed.body;
    engine.mDriveTorque = -1.0f;
    engine.mMaxSpeed = 1.0f;
    engine.mEnabled = true;
    PhysicsSystem world;
    world.setGround(Physics::Ground({kFloor}, std::nullopt));
    world.addBody(&fixed.body);
    world.addMotor(&engine);
    for (int i = 0; i < 5; ++i) {
        world.step(0.1f);
    }
    EXPECT_FLOAT_EQ(fixed.body.mCurrent.position.y, 6.0f);
    EXPECT_EQ(fixed.body.mCurrent.momentum, Vec2(1, 2));
    EXPECT_EQ(fixed.body.mCurrent.angle, 0.0f);
    EXPECT_EQ(fixed.body.mForce, Vec2(7, 7));
    EXPECT_EQ(fixed.body.mTorque, -5.0f);
}

TEST(Step, EmptyWorldDoesNothing) {
    PhysicsSystem world;
    world.step(0.1f);
    EXPECT_TRUE(world.bodies().empty());
    EXPECT_EQ(world.gravity(), Vec2(0, -9.82f));
}

// Bodies without a usable mass or outline sit out, alongside a spring and an engine that hold
// them, while the healthy body next to them falls normally and nothing turns into NaN.
TEST(Step, DegenerateBodiesNeverSpreadNaN) {
    const float masses[] = {0.0f, -1.0f, NAN, INFINITY};
    for (float mass : masses) {
        Polygon outline{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        Body broken;
        broken.setMass(mass);
        broken.setShape(&outline);
        broken.setPosition(Vec2(0, 4)); // deep in the floor
        Polygon empty;
        Body hollow;
        hollow.setShape(&empty);
        hollow.setPosition(Vec2(3, 4));
        Box healthy(Vec2(5, 20));
        Physics::Spring spring;
        spring.mBodyA = &broken;
        spring.mBodyB = &healthy.body;
        spring.mStiffness = 900.0f;
        spring.mDamping = 4.0f;
        spring.mRestLength = 1.0f;
        Spinner engine;
        engine.mBody = &broken;
        engine.mDriveTorque = -50.0f;
        engine.mMaxSpeed = 3.1415927f;
        engine.mEnabled = true;
        PhysicsSystem world;
        world.setGround(Physics::Ground({kFloor}, std::nullopt));
        world.addBody(&broken);
        world.addBody(&hollow);
        world.addBody(&healthy.body);
        world.addMotor(&spring);
        world.addMotor(&engine);
        for (int i = 0; i < 100; ++i) {
            world.step(1.0f / 60.0f);
        }
        for (const Body* body : {&broken, &hollow, &healthy.body}) {
            const Physics::BodyState& s = body->mCurrent;
            for (float v : {s.position.x, s.position.y, s.momentum.x, s.momentum.y, s.angle,
                            s.angularMomentum, body->mForce.x, body->mTorque}) {
                EXPECT_TRUE(std::isfinite(v)) << "mass " << mass;
            }
        }
        EXPECT_EQ(broken.mCurrent.position, Vec2(0, 4)) << "mass " << mass;
        EXPECT_EQ(hollow.mCurrent.position, Vec2(3, 4)) << "mass " << mass;
        EXPECT_NE(healthy.body.mCurrent.position, Vec2(5, 20)) << "mass " << mass;
    }
}

// A frame is one step unless some body could move further than the limit in it; then equal
// sub-steps, the frame's own force given again before every one after the first. The world ends
// the frame as the same steps taken one by one leave it.
TEST(Step, AFrameTakesTheStepsItsFastestBodyNeeds) {
    struct Case {
        const char* what;
        float speed; // world units per second, to the right
        float frame; // seconds
        bool several;
    };
    const Case cases[] = {
        {"at rest", 0.0f, 1.0f / 60.0f, false},
        {"no time", 1000.0f, 0.0f, false},
        {"fast", 600.0f, 1.0f / 60.0f, true},
    };
    for (const Case& c : cases) {
        Box framed(Vec2(0, 20));
        Box stepped(Vec2(0, 20));
        PhysicsSystem byFrame;
        PhysicsSystem byStep;
        for (auto [box, world] : {std::pair{&framed, &byFrame}, std::pair{&stepped, &byStep}}) {
            box->body.mCurrent.momentum = Vec2(c.speed, 0);
            world->setThinnestBody(2.0f);
            world->addBody(&box->body);
        }
        const int expected = byFrame.subStepsFor(c.frame);
        int pulls = 0;
        const int steps = byFrame.stepFrame(c.frame, [&] {
            ++pulls;
            framed.body.addForce(Vec2(0, 1));
        });
        EXPECT_EQ(steps, expected) << c.what;
        EXPECT_EQ(steps > 1, c.several) << c.what;
        EXPECT_EQ(pulls, steps - 1) << c.what;
        for (int i = 0; i < steps; ++i) {
            if (i > 0) {
                stepped.body.addForce(Vec2(0, 1));
            }
            byStep.step(c.frame / float(steps));
        }
        EXPECT_EQ(framed.body.mCurrent.position, stepped.body.mCurrent.position) << c.what;
        EXPECT_EQ(framed.body.mCurrent.momentum, stepped.body.mCurrent.momentum) << c.what;
    }
}

// A spring whose other end is a body outside the world holds its body as a fixed body in the
// world would: the end that does not move, whatever the body's place was in an earlier frame.
TEST(Step, ASpringToABodyOutsideTheWorldHoldsLikeAFixedOne) {
    Box inside(Vec2(0, 20));
    Box outside(Vec2(3, 20));
    Box twin(Vec2(0, 20));
    Box fixed(Vec2(3, 20));
    fixed.body.mFixed = true;
    Physics::Spring toOutside;
    Physics::Spring toFixed;
    for (auto [spring, a, b] :
         {std::tuple{&toOutside, &inside, &outside}, std::tuple{&toFixed, &twin, &fixed}}) {
        spring->mBodyA = &a->body;
        spring->mBodyB = &b->body;
        spring->mStiffness = 900.0f;
        spring->mDamping = 4.0f;
        spring->mRestLength = 2.0f;
    }
    PhysicsSystem loose;
    loose.addBody(&inside.body);
    loose.addMotor(&toOutside);
    PhysicsSystem held;
    held.addBody(&twin.body);
    held.addBody(&fixed.body);
    held.addMotor(&toFixed);
    for (std::size_t place : {0, 1}) {
        outside.body.mMovingPlace = place; // as a world of its own might have left it
        const auto a = loose.travelBounds(1.0f / 60.0f);
        const auto b = held.travelBounds(1.0f / 60.0f);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        const Physics::TravelBound::Parts& pa = a[0].bound.parts();
        const Physics::TravelBound::Parts& pb = b[0].bound.parts();
        EXPECT_EQ(pa.freeSpeed, pb.freeSpeed) << place;
        EXPECT_EQ(pa.contactSpeed, pb.contactSpeed) << place;
        EXPECT_EQ(pa.springRate, pb.springRate) << place;
        EXPECT_EQ(pa.dampingRate, pb.dampingRate) << place;
        EXPECT_GT(pa.springRate, 0.0f) << place;
    }
}

TEST(World, ListsKeepInsertionOrderAndRemoveEveryEntry) {
    Body a, b;
    PhysicsSystem world;
    world.addBody(&a);
    world.addBody(&b);
    world.addBody(&a);
    EXPECT_EQ(world.bodies(), (std::list<Body*>{&a, &b, &a}));
    world.removeBody(&a);
    EXPECT_EQ(world.bodies(), (std::list<Body*>{&b}));
    Body stranger;
    world.removeBody(&stranger);
    EXPECT_EQ(world.bodies(), (std::list<Body*>{&b}));

    // The ground is replaced whole.
    const Polygon p{{0, 0}, {1, 0}, {0, 1}};
    const Polygon q{{5, 5}, {6, 5}, {5, 6}};
    world.setGround(Physics::Ground({p, q}, std::nullopt));
    world.setGround(Physics::Ground({q}, std::nullopt));
    ASSERT_EQ(world.ground().size(), 1u);
    EXPECT_EQ(world.ground().piece(0), q);

    Spinner m, n;
    world.addMotor(&m);
    world.addMotor(&n);
    world.addMotor(&m);
    world.removeMotor(&m);
    EXPECT_EQ(world.motors(), (std::list<Physics::Motor*>{&n}));
}

} // namespace
