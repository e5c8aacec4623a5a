// The sub-steps of a frame (physics/SubSteps): the world's subStepsFor and TravelBound tested
// directly.
//
// The table runs each case's frames as update runs them, sub-step by sub-step, and checks that no
// vertex of any body moves further in a sub-step than its bound says, nor further than the limit.
// The travel of a vertex in a sub-step is from where the sub-step's contact pass left it to where
// the integration put it (the body's mPrevious to its mCurrent): the move the contact pass must
// catch. A twin game runs the same frames through update itself, and must end every frame in
// exactly the same state, so the checks hold for what the game does.
#include "GameFixture.h"

#include "game/Score.h"
#include "physics/Body.h"
#include "physics/Contact.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spring.h"
#include "physics/SubSteps.h"
#include "physics/Transform.h"
#include "support/DesignedLevel.h"
#include "support/Scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using Physics::BodyTravel;
using Physics::kMaxSubSteps;
using Physics::maxTravelPerStep;
using Physics::TravelBound;

namespace {

// Where the tests press keys that need the pointer in the build zone.
const Vec2 kInTheBuildZone(10, 28);

std::vector<Physics::Body*> beamsOf(const Fulcrix& game) {
    return std::vector<Physics::Body*>(game.mBeams.begin(), game.mBeams.end());
}

// Makes the case's machine with the game's own tools, sets it moving and starts the run.
void build(GameSession& t, const Scenes::FrameCase& c) {
    for (const Scenes::BeamLine& line : c.beams) {
        t.game.createBeam(line.start, line.end);
    }
    const std::vector<Physics::Body*> beams = beamsOf(t.game);
    ASSERT_EQ(beams.size(), c.beams.size()) << c.what;
    for (const Scenes::MachineSpring& s : c.springs) {
        t.game.mSpringBody = beams[s.a];
        t.game.mSpringAnchor = beams[s.a]->toLocal(s.atA);
        t.game.mMouse = s.atB;
        t.game.attachSpring(beams[s.b]);
    }
    t.game.mSpringBody = nullptr;
    for (const Scenes::MachineEngine& e : c.engines) {
        t.game.mMouse = e.at;
        t.game.placeEngine(beams[e.beam]);
    }
    if (!c.gravity) {
        t.keyAt(Key::kG, kInTheBuildZone);
        ASSERT_FALSE(t.game.mGravityOn) << c.what;
    }
    if (c.grabbed >= 0) {
        t.game.mDragBody = beams[c.grabbed];
        t.game.mAnchor = beams[c.grabbed]->toLocal(c.grab);
        t.game.mMouse = c.pointer;
    }
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
        Physics::Body& beam = *beams[i];
        const Scenes::BeamStart& start = c.starts[i];
        beam.mCurrent.position += start.shift;
        beam.mCurrent.momentum = start.velocity * beam.mMass;
        beam.mCurrent.angularMomentum =
            beam.mInverseInertia > 0.0f ? start.spin / beam.mInverseInertia : 0.0f;
        beam.mPrevious = beam.mCurrent;
    }
    t.key(Key::kSpace);
}

// How far a vertex of the body moved in its last integration, the farthest of its vertices.
float lastTravel(const Physics::Body& body) {
    const Physics::Transform before(body.mPrevious.position, body.mPrevious.angle);
    const Physics::Transform after(body.mCurrent.position, body.mCurrent.angle);
    float farthest = 0.0f;
    for (const Vec2& vertex : *body.mShape) {
        farthest = std::fmax(farthest, (after.toWorld(vertex) - before.toWorld(vertex)).length());
    }
    return farthest;
}

// What a case came to, for the report.
struct Figures {
    int fewestSteps = kMaxSubSteps;
    int mostSteps = 0;
    float farthest = 0.0f;     // the largest travel of a vertex in a sub-step
    float nearestBound = 0.0f; // the largest share of its body's bound that a travel took
};

// One running frame as update runs it (the pull, then stepRunningWorld), sub-step by sub-step,
// with every moving body's travel checked after each.
void runCheckedFrame(Fulcrix& game, float dt, const std::string& what, Figures& figures) {
    ASSERT_FALSE(game.mPaused) << what;
    ASSERT_LE(dt, 0.25f) << what << ": longer frames are cut to 0.25 s first";
    if (game.mDragBody) {
        game.applyDragForce();
    }
    const float limit = game.mPhysics->maxTravelPerStep();
    const int steps = game.mPhysics->subStepsFor(dt);
    const std::vector<BodyTravel> bounds = game.mPhysics->travelBounds(dt);
    figures.fewestSteps = std::min(figures.fewestSteps, steps);
    figures.mostSteps = std::max(figures.mostSteps, steps);
    int largest = 1;
    for (const BodyTravel& body : bounds) {
        largest = std::max(largest, body.bound.stepsFor(limit));
    }
    ASSERT_EQ(steps, largest) << what << ": the count is the largest of the bodies' counts";

    const float subStep = dt / float(steps);
    for (int i = 0; i < steps; ++i) {
        if (i > 0 && game.mDragBody) {
            game.applyDragForce();
        }
        game.mPhysics->step(subStep);
        game.mTime += subStep;
        if (game.mPhysics->earlyEnds() > 0) {
            continue; // a deep correction ended the step: nothing was integrated
        }
        for (const BodyTravel& body : bounds) {
            const float travel = lastTravel(*body.body);
            const float bound = body.bound.travel(steps);
            figures.farthest = std::fmax(figures.farthest, travel);
            figures.nearestBound = std::fmax(figures.nearestBound, travel / bound);
            // The bound's own rounding: a float or two of its size.
            ASSERT_LE(travel, bound * (1.0f + 1e-5f) + 1e-6f)
                << what << ": sub-step " << i << " of " << steps << ", beam of mass "
                << body.body->mMass;
            ASSERT_LE(travel, limit) << what << ": sub-step " << i << " of " << steps;
        }
    }
}

void expectSameState(const Fulcrix& expected, const Fulcrix& actual, const std::string& what) {
    ASSERT_EQ(expected.mBeams.size(), actual.mBeams.size()) << what;
    auto e = expected.mBeams.begin();
    for (auto a = actual.mBeams.begin(); a != actual.mBeams.end(); ++a, ++e) {
        const Physics::Body& x = **e;
        const Physics::Body& y = **a;
        ASSERT_EQ(std::memcmp(&x.mCurrent, &y.mCurrent, sizeof x.mCurrent), 0) << what;
        ASSERT_EQ(std::memcmp(&x.mPrevious, &y.mPrevious, sizeof x.mPrevious), 0) << what;
        ASSERT_EQ(std::memcmp(&x.mForce, &y.mForce, sizeof x.mForce), 0) << what;
        ASSERT_EQ(std::memcmp(&x.mTorque, &y.mTorque, sizeof x.mTorque), 0) << what;
    }
    ASSERT_EQ(expected.mTime, actual.mTime) << what;
}

// Runs a case in the checked frames and, beside it, through update; FULCRIX_SUBSTEP_FIGURES=1
// prints what each case came to.
void runCase(const Scenes::FrameCase& c) {
    GameSession checked;
    GameSession played;
    build(checked, c);
    build(played, c);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    Figures figures;
    for (int frame = 0; frame < c.frames; ++frame) {
        const std::string what = c.what + ", frame " + std::to_string(frame);
        if (machineInGoal(checked.game.mBeams, *checked.game.mGoalZone)) {
            break; // the run finishes in this frame's update and steps no more
        }
        runCheckedFrame(checked.game, c.frame, what, figures);
        played.game.update(nullptr, c.frame);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(played.game.mFinished) << what;
        expectSameState(checked.game, played.game, what + ": update steps as the table does");
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    if (std::getenv("FULCRIX_SUBSTEP_FIGURES")) {
        std::printf("%-90s steps %3d-%3d  farthest %.3f  of its bound %.2f\n", c.what.c_str(),
                    figures.fewestSteps, figures.mostSteps, figures.farthest, figures.nearestBound);
    }
}

TEST(SubSteps, NoVertexMovesFurtherThanItsBoundOrTheLimitInAnySubStep) {
    for (const Scenes::FrameCase& c : Scenes::subStepCases()) {
        runCase(c);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(SubSteps, TheLimitIsHalfTheThinnerOfABeamAndTheThinnestGroundPiece) {
    const float thinnest = Level::ground().thinnestPiece();
    EXPECT_FLOAT_EQ(thinnest, 2.0f); // the walls and the ceiling
    GameSession t;
    EXPECT_EQ(t.game.mPhysics->maxTravelPerStep(), 1.0f); // a beam is 2 wide
    EXPECT_FLOAT_EQ(maxTravelPerStep(2.0f, thinnest), 1.0f);
    EXPECT_FLOAT_EQ(maxTravelPerStep(1.0f, thinnest), 0.5f);
    EXPECT_FLOAT_EQ(maxTravelPerStep(3.0f, thinnest), 1.0f);
}

// TravelBound's arithmetic, for bounds made by hand.
TEST(SubSteps, TravelBoundCountsTheStepsItsTravelAndTimeScalesNeed) {
    TravelBound::Parts parts;
    parts.frameTime = 0.25f;
    parts.freeSpeed = 10.0f; // 2.5 units in the frame
    parts.contactSpeed = 14.0f;
    EXPECT_FLOAT_EQ(TravelBound(parts).travel(1), 2.5f);
    EXPECT_FLOAT_EQ(TravelBound(parts).travel(5), 0.5f);
    EXPECT_EQ(TravelBound(parts).stepsFor(1.0f), 3);
    EXPECT_EQ(TravelBound(parts).stepsFor(2.5f), 1);
    EXPECT_EQ(TravelBound(parts).stepsFor(0.5f), 5);

    // Touching the ground: the bound through impulses counts from the first step; able to reach
    // it, only once the frame has several steps (a single step's impulses come before it moves).
    TravelBound::Parts touching = parts;
    touching.touching = true;
    EXPECT_FLOAT_EQ(TravelBound(touching).travel(1), 3.5f);
    EXPECT_EQ(TravelBound(touching).stepsFor(1.0f), 4);
    TravelBound::Parts near = parts;
    near.mayTouch = true;
    EXPECT_FLOAT_EQ(TravelBound(near).travel(1), 2.5f);
    EXPECT_FLOAT_EQ(TravelBound(near).travel(2), 1.75f);
    EXPECT_EQ(TravelBound(near).stepsFor(3.0f), 1);
    EXPECT_EQ(TravelBound(near).stepsFor(1.0f), 4);

    // The springs' and the damping's time scales: a sub-step of at most 1 / rate.
    TravelBound::Parts still;
    still.frameTime = 0.25f;
    still.springRate = 100.0f;
    EXPECT_EQ(TravelBound(still).stepsFor(1.0f), 25);
    still.springRate = 0.0f;
    still.dampingRate = 40.0f;
    EXPECT_EQ(TravelBound(still).stepsFor(1.0f), 10);
    // The integration's factor at the phase w h: 1 / sqrt(1 - w h / 2).
    TravelBound::Parts swinging = parts;
    swinging.springRate = 4.0f; // w h = 1 in one step
    EXPECT_FLOAT_EQ(TravelBound(swinging).travel(1), 2.5f * std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(TravelBound(swinging).travel(2), 1.25f / std::sqrt(0.75f));

    // Nothing finite to go by, or no time.
    TravelBound::Parts wild = parts;
    wild.freeSpeed = std::nanf("");
    EXPECT_EQ(TravelBound(wild).stepsFor(1.0f), kMaxSubSteps);
    wild.freeSpeed = 1e30f;
    EXPECT_EQ(TravelBound(wild).stepsFor(1.0f), kMaxSubSteps);
    TravelBound::Parts none = parts;
    none.frameTime = 0.0f;
    EXPECT_EQ(TravelBound(none).stepsFor(1.0f), 1);
}

TEST(SubSteps, AnEmptyWorldAndAWorldAtRestTakeOneStep) {
    PhysicsSystem world;
    EXPECT_EQ(world.subStepsFor(0.25f), 1);
    GameSession t;
    t.makeBeam();
    t.key(Key::kSpace);
    t.game.mBeams.front()->mCurrent.position = Vec2(12, 20);
    ASSERT_EQ(t.game.mPhysics->maxTravelPerStep(), 1.0f);
    EXPECT_EQ(t.game.mPhysics->subStepsFor(1.0f / 60.0f), 1);
}

// A body gone wild (a momentum of 1e30, or NaN after a spring blew up): the frame takes the
// cap's count of sub-steps, no more, and update returns with the frame simulated.
TEST(SubSteps, AWildBodyTakesTheCapAndTheFrameEnds) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Vec2 momentum;
        float angularMomentum;
    };
    const Case cases[] = {
        {"momentum 1e30", {1e30f, 0}, 0},
        {"momentum NaN", {nan, 0}, 0},
        {"angular momentum 1e30", {0, 0}, 1e30f},
        {"angular momentum NaN", {0, 0}, nan},
    };
    const float frame = 1.0f / 60.0f;
    for (const Case& c : cases) {
        GameSession t;
        t.makeBeam();
        t.key(Key::kSpace);
        Physics::Body* beam = t.game.mBeams.front();
        beam->mCurrent.momentum = c.momentum;
        beam->mCurrent.angularMomentum = c.angularMomentum;
        EXPECT_EQ(t.game.mPhysics->subStepsFor(frame), kMaxSubSteps) << c.what;
        t.game.update(nullptr, frame);
        EXPECT_NEAR(t.game.mTime, frame, 1e-6f) << c.what;
    }
}

// The ordinary session through the game's input operations: every running frame is one step.
TEST(SubSteps, OrdinaryFramesAreOneStep) {
    GameSession t;
    int running = 0;
    replay(t, Scenes::ordinarySession(), [&running](Fulcrix& game, float dt) {
        if (game.mPaused) {
            return;
        }
        // As update does before it steps: the pull is in the accumulators.
        Physics::Body* dragged = game.mDragBody;
        const Vec2 force = dragged ? dragged->mForce : Vec2();
        const float torque = dragged ? dragged->mTorque : 0.0f;
        if (dragged) {
            game.applyDragForce();
        }
        EXPECT_EQ(game.mPhysics->subStepsFor(dt), 1) << "running frame " << running;
        if (dragged) {
            dragged->mForce = force;
            dragged->mTorque = torque;
        }
        ++running;
    });
    EXPECT_GT(running, 400);
}

// Very short beams on a spring at 60 frames a second. One step a frame is stable only
// while w h < 2; for a beam 0.1 long or shorter, hung at its edge, w is 127 to 385 per second, and
// one step a frame swings it ever wider until it leaves the world. The sub-steps resolve the
// spring: the short beam stays on it, inside the level.
TEST(SubSteps, VeryShortBeamsOnASpringStayOnItAtSixtyFramesASecond) {
    for (float length : {1.1f * Fulcrix::kMinBeamLength, 0.05f, 0.1f, 0.2f}) {
        const Scenes::FrameCase c = Scenes::shortBeamOnASpring(length);
        GameSession t;
        build(t, c);
        const std::vector<Physics::Body*> beams = beamsOf(t.game);
        const Physics::Spring& spring = *t.game.mSprings.front();
        for (int frame = 0; frame < c.frames; ++frame) {
            t.game.update(nullptr, c.frame);
            const float apart =
                (beams[0]->toWorld(spring.mAnchorA) - beams[1]->toWorld(spring.mAnchorB)).length();
            // It weighs little: its spring hardly stretches, even as the machine lands.
            ASSERT_NEAR(apart, spring.mRestLength, 0.25f) << c.what << ", frame " << frame;
            const Vec2 at = beams[1]->mCurrent.position;
            ASSERT_TRUE(at.x > 2 && at.x < 58 && at.y > 4 && at.y < 38)
                << c.what << ", frame " << frame;
        }
    }
}

// The linear drag's own time scale, m / c: a beam of the least length falling alone in the
// longest frames. One step of 0.25 s would make its drag overshoot eleven times over, and it would
// fly up and down ever faster; in steps of at most m / c it sinks at its terminal speed, m g / c.
TEST(SubSteps, TheLightestBeamFallsAtItsTerminalSpeedInLongFrames) {
    GameSession t;
    const float length = 1.1f * Fulcrix::kMinBeamLength;
    t.game.createBeam({30, 30}, {30 + length, 30});
    t.key(Key::kSpace);
    const Physics::Body& beam = *t.game.mBeams.front();
    const float terminal =
        beam.mMass * -PhysicsSystem::kDefaultGravityY / PhysicsSystem::kLinearDrag;
    for (int frame = 0; frame < 20; ++frame) {
        t.game.update(nullptr, 0.25f);
        ASSERT_LE(beam.velocity().y, 0.0f) << "frame " << frame;
        ASSERT_LE(beam.velocity().length(), terminal * 1.001f) << "frame " << frame;
    }
}

// The premise of the bound through impulses: the contact pass's impulse never raises the kinetic
// energy of a beam (its moment of inertia is its mass times its reach squared), wherever it hits
// and however it moves; the fastest vertex gets at most 1.38 times as fast.
TEST(SubSteps, AContactImpulseNeverRaisesABeamsKineticEnergy) {
    std::mt19937 random(20261212);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PhysicsSystem world;
    const GameSession t; // for the beam tool's outlines
    float mostSpeedUp = 0.0f;
    int impulses = 0;
    for (int i = 0; i < 200000; ++i) {
        const float length = std::pow(10.0f, -2.0f + 3.8f * unit(random));
        const float angle = 6.2831853f * unit(random);
        const Vec2 along(std::cos(angle), std::sin(angle));
        const Vec2 start(30, 20);
        const Vec2 end = start + along * length;
        Polygon outline = t.game.beamCorners(start, end);
        Physics::Body beam; // as createBeam makes it
        beam.setMass(length);
        beam.setShape(&outline);
        beam.mCurrent.momentum =
            Vec2(unit(random) - 0.5f, unit(random) - 0.5f) * (40.0f * unit(random) * length);
        beam.mCurrent.angularMomentum =
            unit(random) < 0.3f ? 0.0f : (unit(random) - 0.5f) * 10.0f / beam.mInverseInertia;
        // A point of the outline: a corner, or somewhere along an edge.
        const Polygon& shape = *beam.mShape;
        const std::size_t k = std::size_t(unit(random) * 4.0f) % 4;
        const float along_edge = unit(random) < 0.5f ? 0.0f : unit(random);
        const Vec2 local = shape[k] + (shape[(k + 1) % 4] - shape[k]) * along_edge;
        const float normalAngle = 6.2831853f * unit(random);
        Physics::Contact contact;
        contact.body = &beam;
        contact.point = beam.toWorld(local);
        contact.normal = Vec2(std::cos(normalAngle), std::sin(normalAngle));

        const auto kinetic = [&beam] {
            const Physics::BodyState& s = beam.mCurrent;
            return 0.5 * (double(beam.mInverseMass) * dot(s.momentum, s.momentum) +
                          double(beam.mInverseInertia) * s.angularMomentum * s.angularMomentum);
        };
        const auto fastest = [&beam] {
            float speed = 0.0f;
            for (const Vec2& vertex : *beam.mShape) {
                speed = std::fmax(speed, beam.velocityAt(beam.toWorld(vertex)).length());
            }
            return speed;
        };
        const double before = kinetic();
        const float speedBefore = fastest();
        const Physics::BodyState was = beam.mCurrent;
        world.resolveContact(contact);
        if (std::memcmp(&was, &beam.mCurrent, sizeof was) == 0) {
            continue; // not approaching: no impulse
        }
        ++impulses;
        ASSERT_LE(kinetic(), before * (1.0 + 1e-5) + 1e-9)
            << "beam " << length << " long, impulse " << impulses;
        mostSpeedUp = std::fmax(mostSpeedUp, fastest() / speedBefore);
    }
    EXPECT_GT(impulses, 50000);
    EXPECT_LE(mostSpeedUp, 1.38f);
    EXPECT_GT(mostSpeedUp, 1.2f); // the search does find corners that throw the far end round
}

} // namespace
