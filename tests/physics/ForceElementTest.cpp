// Springs and engines: the forces and torques they add, their checks, their removal.
#include "kernel/Assert.h"
#include "kernel/MessageBox.h"
#include "physics/Body.h"
#include "physics/Check.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using Physics::Body;

// Two unit bodies on the x axis joined at their centres by a spring of rest length 3.
struct SpringPair {
    // Both bodies are default ones of mass 1, so a momentum set on them reads as their velocity; a
    // stays at the origin, at rest.
    Body a;
    Body b;
    Physics::Spring spring;

    // B lies distance along +x and moves away from A at speedApart, so the spring's length is
    // distance and its rate of opening is speedApart.
    SpringPair(float distance, float speedApart) {
        b.mCurrent.position = Vec2(distance, 0);
        b.mCurrent.momentum = Vec2(speedApart, 0);
        spring.mBodyA = &a;
        spring.mBodyB = &b;
        spring.mStiffness = 900.0f;
        spring.mDamping = 4.0f;
        spring.mRestLength = 3.0f;
    }
};

TEST(Spring, PullsAndDampsAlongTheAnchorLine) {
    struct Case {
        const char* what;
        float distance;
        float speedApart;
        float pullOnA; // along +x, towards B
    };
    const Case cases[] = {
        {"at rest length, at rest", 3.0f, 0.0f, 0.0f},
        {"stretched by 0.1", 3.1f, 0.0f, 90.0f},
        {"compressed by 0.1", 2.9f, 0.0f, -90.0f},
        {"opening at 1 per second", 3.0f, 1.0f, 4.0f},
        {"closing at 1 per second", 3.0f, -1.0f, -4.0f},
    };
    for (const Case& c : cases) {
        SpringPair pair(c.distance, c.speedApart);
        pair.spring.apply();
        EXPECT_NEAR(pair.a.mForce.x, c.pullOnA, 1e-3f) << c.what;
        EXPECT_EQ(pair.a.mForce.y, 0.0f) << c.what;
        // Whatever pulls A towards B pulls B towards A just as hard.
        EXPECT_NEAR(pair.b.mForce.x, -c.pullOnA, 1e-3f) << c.what;
        EXPECT_EQ(pair.a.mTorque, 0.0f) << c.what;
    }
}

// With both anchors one unit above the centres, the force of 90 along +x on A acts at lever (0,
// 1), giving a torque of 0 * 0 - 1 * 90 = -90; B's force of -90 gives +90.
TEST(Spring, AnchorOffTheCentreGivesATorque) {
    SpringPair pair(3.1f, 0.0f);
    pair.spring.mAnchorA = Vec2(0, 1);
    pair.spring.mAnchorB = Vec2(0, 1);
    pair.spring.apply();
    EXPECT_NEAR(pair.a.mTorque, -90.0f, 1e-3f); // pulled along +x at one unit above the centre
    EXPECT_NEAR(pair.b.mTorque, 90.0f, 1e-3f);
}

// At distance 0 the anchors coincide and the line between them has no direction, so even the
// damping of B's motion apart must give no force.
TEST(Spring, CoincidentAnchorsGiveNoForce) {
    SpringPair pair(0.0f, 1.0f);
    pair.spring.apply();
    EXPECT_EQ(pair.a.mForce, Vec2(0, 0));
    EXPECT_EQ(pair.b.mForce, Vec2(0, 0));
}

// The report of a failed check names the real source line of that check.
TEST(Spring, MissingBodyIsReportedAndPullsNothing) {
    // Failed checks go through reportCheck to the message box handler, which only records their
    // text; both handlers are cleared before the expectations so that a failing expectation leaves
    // no handler behind.
    Physics::setCheckHandler(&reportCheck); // as the game does
    std::vector<std::string> reports;
    setMessageBoxHandler([&](const std::string&, const std::string& text, MessageBoxButtons) {
        reports.push_back(text);
        return MessageBoxResult::Retry;
    });
    Body b;
    Physics::Spring spring;
    spring.mBodyB = &b;
    spring.mStiffness = 900.0f;
    spring.mRestLength = 3.0f;
    // This apply lacks the left body and the next one lacks the right; each must give exactly one
    // report and add nothing to the body it has.
    spring.apply();
    Body a;
    spring.mBodyA = &a;
    spring.mBodyB = nullptr;
    spring.apply();
    setMessageBoxHandler(nullptr);
    Physics::setCheckHandler(nullptr);

    EXPECT_EQ(b.mForce, Vec2(0, 0));
    EXPECT_EQ(a.mForce, Vec2(0, 0));
    ASSERT_EQ(reports.size(), 2u);
    const struct {
        const char* expression;
        const char* description;
    } expected[] = {{"mBodyA", "Left body of spring is invalid."},
                    {"mBodyB", "Right body of spring is invalid."}};
    for (std::size_t i = 0; i < 2; ++i) {
        std::smatch where;
        // Each report must end with the file, relative to FULCRIX_SOURCE_DIR, and the line of the
        // check that failed.
        ASSERT_TRUE(
            std::regex_search(reports[i], where, std::regex("In file: (.*), At line: ([0-9]+)$")))
            << reports[i];
        const std::string check =
            std::string(expected[i].expression) + " -- \"" + expected[i].description + "\"";
        EXPECT_NE(reports[i].find(check), std::string::npos) << reports[i];

        std::ifstream source(std::string(FULCRIX_SOURCE_DIR) + "/" + where[1].str());
        ASSERT_TRUE(source.is_open()) << where[1];
        std::string line;
        // Reading n lines leaves the n-th one in line, where the ASSERT on that body must stand.
        for (int n = std::stoi(where[2].str()); n > 0; --n) {
            std::getline(source, line);
        }
        EXPECT_NE(line.find(std::string("ASSERT(") + expected[i].expression), std::string::npos)
            << line;
    }
}

TEST(Spinner, DrivesUpToItsSpeedLimitInEitherDirection) {
    struct Case {
        const char* what;
        bool enabled;
        float angularVelocity;
        float torque;
    };
    // The drive torque is -50 and the limit pi: it still drives just below the limit, adds nothing
    // at it, and nothing at an angular velocity of 4 turning the other way.
    const Case cases[] = {
        {"at rest", true, 0.0f, -50.0f},
        {"just below the limit", true, -3.1415925f, -50.0f},
        {"at the limit", true, -3.1415927f, 0.0f},
        {"past the limit the other way", true, 4.0f, 0.0f},
        {"switched off", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Body body; // inverse inertia 1: angular momentum is angular velocity
        body.mCurrent.angularMomentum = c.angularVelocity;
        Spinner engine;
        engine.mBody = &body;
        engine.mDriveTorque = -50.0f;
        engine.mMaxSpeed = 3.1415927f;
        engine.mEnabled = c.enabled;
        engine.apply();
        EXPECT_EQ(body.mTorque, c.torque) << c.what;
        EXPECT_EQ(body.mForce, Vec2(0, 0)) << c.what;
    }
}

// Each step of 0.01 with torque -50 adds -0.5: after six steps the body turns at -3.0, short of
// -pi, so the seventh still drives it to -3.5.
TEST(Spinner, SpinsUpToPiAndStopsDrivingThere) {
    Polygon outline{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    Body body;
    body.mShape = &outline; // inverse inertia stays 1
    Spinner engine;
    engine.mBody = &body;
    engine.mDriveTorque = -50.0f;
    engine.mMaxSpeed = 3.1415927f;
    engine.mEnabled = true;
    PhysicsSystem world;
    // Without gravity only the engine's torque changes the body's motion.
    world.setGravity(Vec2(0, 0));
    world.addBody(&body);
    world.addMotor(&engine);
    for (int i = 0; i < 10; ++i) {
        world.step(0.01f);
    }
    // Seven steps of -0.5 pass the limit; from there on the engine adds nothing.
    EXPECT_FLOAT_EQ(body.mCurrent.angularMomentum, -3.5f);

    // With the angular momentum back at zero, any change in the next step could only come from the
    // removed engine.
    body.mCurrent.angularMomentum = 0.0f;
    world.removeMotor(&engine);
    world.step(0.01f);
    EXPECT_EQ(body.mCurrent.angularMomentum, 0.0f);
}

} // namespace
