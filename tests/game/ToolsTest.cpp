// The editing tools driven through the input operations: the pixel mapping, the gates, beams,
// engines, springs, deleting, dragging, and what becomes of a tool whose beam disappears.
#include "GameFixture.h"

#include "game/Score.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"
#include "render/HudText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

bool inWorld(const PhysicsSystem& world, const Physics::Body* beam) {
    const auto& bodies = world.bodies();
    return std::find(bodies.begin(), bodies.end(), beam) != bodies.end();
}

constexpr Vec2 kEmptyInside{5, 20};
constexpr Vec2 kEmptyOutside{30, 40};

TEST_F(GameTest, MapsWindowPixelsToWorldUnitsWithYUp) {
    struct Case {
        unsigned x, y;
        Vec2 world;
    };
    const Case cases[] = {{400, 300, {30, 30}}, {0, 0, {0, 60}}, {800, 600, {60, 0}}};
    for (const Case& c : cases) {
        game.mouseMotion(nullptr, c.x, c.y, 5, -5);
        EXPECT_EQ(game.mMouse, c.world) << c.x << "," << c.y;
    }
}

TEST_F(GameTest, ToolsActOnlyWhileEditingWithThePointerInTheBuildZone) {
    // A beam along the zone's top edge sticks out of it by half its width: the pointer over
    // that part is over the beam but outside the zone.
    struct Case {
        const char* state;
        bool paused, finished, inside, acts;
    };
    const Case cases[] = {
        {"editing, inside", true, false, true, true},
        {"editing, outside", true, false, false, false},
        {"running, inside", false, false, true, false},
        {"finished, inside", true, true, true, false},
        {"finished then Space, inside", false, true, true, false},
    };
    struct Tool {
        const char* name;
        bool overBeam;
        void (*use)(GameSession&, Vec2);
        bool (*acted)(const Fulcrix&);
    };
    const Tool tools[] = {
        {"left press on empty space", false, [](GameSession& t, Vec2 p) { t.press(1, p); },
         [](const Fulcrix& g) { return g.mCreatingBeam; }},
        {"left press on a beam", true, [](GameSession& t, Vec2 p) { t.press(1, p); },
         [](const Fulcrix& g) { return g.mDragBody != nullptr; }},
        {"right press on a beam", true, [](GameSession& t, Vec2 p) { t.press(3, p); },
         [](const Fulcrix& g) { return g.mAttachingSpring; }},
        {"B on a beam", true, [](GameSession& t, Vec2 p) { t.keyAt(Key::kB, p); },
         [](const Fulcrix& g) { return g.mEngines.size() == 1; }},
        {"Delete on a beam", true, [](GameSession& t, Vec2 p) { t.keyAt(Key::kDelete, p); },
         [](const Fulcrix& g) { return g.mBeams.empty(); }},
        {"G", false, [](GameSession& t, Vec2 p) { t.keyAt(Key::kG, p); },
         [](const Fulcrix& g) { return !g.mGravityOn; }},
    };
    for (const Case& c : cases) {
        for (const Tool& tool : tools) {
            GameSession t;
            t.makeBeam({10, 29.5f}, {14, 29.5f});
            t.game.mPaused = c.paused;
            t.game.mFinished = c.finished;
            const Vec2 overBeam = c.inside ? Vec2(12, 29.2f) : Vec2(12, 30.3f);
            const Vec2 empty = c.inside ? kEmptyInside : kEmptyOutside;
            tool.use(t, tool.overBeam ? overBeam : empty);
            EXPECT_EQ(tool.acted(t.game), c.acts) << c.state << ": " << tool.name;
        }
    }
}

TEST_F(GameTest, ToolKeysBeforeTheFirstMouseEventTakeThePointerAtTheOrigin) {
    makeBeam({-2, 0}, {2, 0}); // lies under (0, 0), outside the build zone
    for (int k : {Key::kB, Key::kG, Key::kDelete}) {
        key(k);
    }
    EXPECT_TRUE(game.mEngines.empty());
    EXPECT_TRUE(game.mGravityOn);
    EXPECT_EQ(game.mBeams.size(), 1u);
}

TEST_F(GameTest, ReleasesAreIgnoredWhileRunningOrFinishedAndCancelOutsideTheZone) {
    struct Case {
        const char* state;
        unsigned button;
        bool paused, finished;
        Vec2 at;
        bool dragEnds, toolsCancelled;
    };
    const unsigned left = MouseButton::kLeft, middle = MouseButton::kMiddle;
    const Case cases[] = {
        {"editing, inside: only the drag ends", left, true, false, {12, 20}, true, false},
        {"editing, outside: every tool is cancelled", left, true, false, kEmptyOutside, true, true},
        {"running, outside: ignored", left, false, false, kEmptyOutside, false, false},
        {"finished, outside: ignored", left, true, true, kEmptyOutside, false, false},
        {"middle, inside: ends nothing", middle, true, false, {12, 20}, false, false},
        {"middle, outside: every tool is cancelled", middle, true, false, kEmptyOutside, true,
         true},
    };
    for (const Case& c : cases) {
        GameSession t;
        t.makeBeam();
        t.press(MouseButton::kLeft, {12, 10});     // grab the beam,
        t.press(MouseButton::kRight, {12, 10});    // start a spring on it
        t.press(MouseButton::kLeft, kEmptyInside); // and start drawing a beam as well
        ASSERT_NE(t.game.mDragBody, nullptr);
        t.game.mPaused = c.paused;
        t.game.mFinished = c.finished;
        t.release(c.button, c.at);
        EXPECT_EQ(t.game.mDragBody == nullptr, c.dragEnds) << c.state;
        EXPECT_EQ(t.game.mCreatingBeam, !c.toolsCancelled) << c.state;
        EXPECT_EQ(t.game.mAttachingSpring, !c.toolsCancelled) << c.state;
        EXPECT_EQ(t.game.mBeams.size(), 1u) << c.state;
    }
}

TEST_F(GameTest, BeamIsARectangleTwoUnitsWideWeighingItsLength) {
    struct Case {
        Vec2 from, to;
        Vec2 corners[4];
    };
    const Case cases[] = {
        {{10, 10}, {14, 10}, {{10, 9}, {10, 11}, {14, 11}, {14, 9}}},
        {{14, 10}, {10, 10}, {{14, 11}, {14, 9}, {10, 9}, {10, 11}}}, // drawn right to left
    };
    for (const Case& c : cases) {
        Fulcrix g;
        g.createBeam(c.from, c.to);
        ASSERT_EQ(g.mBeams.size(), 1u);
        const Physics::Body* beam = g.mBeams.front();
        EXPECT_EQ(beam->mMass, 4.0f);
        EXPECT_EQ(beam->mInverseMass, 0.25f);
        EXPECT_FLOAT_EQ(beam->mInverseInertia, 1.0f / 20.0f);
        EXPECT_EQ(beam->mCurrent.position, Vec2(12, 10));
        EXPECT_EQ(beam->mCurrent.angle, 0.0f);
        EXPECT_EQ(g.mWeight, 4.0f);
        ASSERT_EQ(beam->mShape->size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(beam->toWorld((*beam->mShape)[i]), c.corners[i]) << "corner " << i;
        }
        EXPECT_TRUE(inWorld(*g.mPhysics, beam));
    }
    Fulcrix g;
    g.createBeam({10, 10}, {14, 10});
    const Polygon local{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}};
    EXPECT_EQ(*g.mBeams.front()->mShape, local);
}

TEST_F(GameTest, LeftPressAndReleaseDrawABeamOnlyWhenItHasALength) {
    struct Case {
        const char* name;
        Vec2 from, to;
        float weight;
    };
    const Case cases[] = {
        {"dragged across the zone", {9, 20}, {15, 20}, 6},
        {"released at the press point", {9, 20}, {9, 20}, 0},
        {"released outside the zone", {9, 20}, {30, 20}, 0},
        // The zone limits the pointer, not the beam: its sides may stick out of the zone.
        {"along the zone's top edge", {9, 29.5f}, {15, 29.5f}, 6},
    };
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, c.from, c.to);
        EXPECT_FALSE(t.game.mCreatingBeam) << c.name;
        EXPECT_EQ(t.game.mBeams.size(), c.weight > 0 ? 1u : 0u) << c.name;
        EXPECT_FLOAT_EQ(t.game.mWeight, c.weight) << c.name;
        EXPECT_EQ(t.game.mPhysics->bodies().size(), t.game.mBeams.size()) << c.name;
    }
}

TEST_F(GameTest, BeamsShorterThanTheMinimumAreRefused) {
    const float step = Fulcrix::kMinBeamLength;
    struct Case {
        float length;
        bool made;
    };
    // Drawn from x = 0, so that the segment's length is exactly the case's: the minimum itself is
    // made, the float just below it is not.
    const Case cases[] = {{0, false},   {step * 0.5f, false}, {std::nextafter(step, 0.0f), false},
                          {step, true}, {step * 2, true},     {0.075f, true}};
    for (const Case& c : cases) {
        Fulcrix g;
        g.createBeam({0, 10}, {c.length, 10});
        EXPECT_EQ(g.mBeams.size(), c.made ? 1u : 0u) << c.length;
        EXPECT_EQ(g.mWeight, c.made ? g.mBeams.front()->mMass : 0.0f) << c.length;
    }
}

// Where beams overlap, every tool that picks a beam under the pointer picks the oldest: three
// beams cross at one point, and B, Delete, a left press and a right press there all act on the
// first one drawn.
TEST_F(GameTest, WhereBeamsOverlapEveryToolPicksTheOldest) {
    using Beams = std::vector<const Physics::Body*>;
    const Vec2 crossing(10, 15);
    struct Case {
        const char* tool;
        std::function<void(GameSession&)> use;
        // The beam the tool acted on, given the beams before it.
        std::function<const Physics::Body*(const GameSession&, const Beams&)> picked;
    };
    const Case cases[] = {
        {"B", [&](GameSession& t) { t.keyAt(Key::kB, crossing); },
         [](const GameSession& t, const Beams&) -> const Physics::Body* {
             return t.game.mEngines.empty() ? nullptr : t.game.mEngines.front()->mBody;
         }},
        {"Delete", [&](GameSession& t) { t.keyAt(Key::kDelete, crossing); },
         [](const GameSession& t, const Beams& before) -> const Physics::Body* {
             for (const Physics::Body* beam : before) {
                 if (std::find(t.game.mBeams.begin(), t.game.mBeams.end(), beam) ==
                     t.game.mBeams.end()) {
                     return beam; // the one that is gone
                 }
             }
             return nullptr;
         }},
        {"a left press", [&](GameSession& t) { t.press(MouseButton::kLeft, crossing); },
         [](const GameSession& t, const Beams&) -> const Physics::Body* {
             return t.game.mDragBody;
         }},
        {"a right press", [&](GameSession& t) { t.press(MouseButton::kRight, crossing); },
         [](const GameSession& t, const Beams&) -> const Physics::Body* {
             return t.game.mSpringBody;
         }},
    };
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, {6, 15}, {14, 15});
        t.click(MouseButton::kLeft, {10, 11}, {10, 19});
        t.click(MouseButton::kLeft, {7, 12}, {13, 18});
        ASSERT_EQ(t.game.mBeams.size(), 3u) << c.tool;
        const Beams before(t.game.mBeams.begin(), t.game.mBeams.end());
        c.use(t);
        EXPECT_EQ(c.picked(t, before), before[0]) << c.tool;
    }
}

TEST_F(GameTest, EnginesTurnTheirBeamClockwiseAndCost150Each) {
    Physics::Body* beam = makeBeam();
    keyAt(Key::kB, {12, 10.5f});
    ASSERT_EQ(game.mEngines.size(), 1u);
    const Spinner* engine = game.mEngines.front();
    EXPECT_EQ(engine->mBody, beam);
    EXPECT_NEAR(engine->mAxle.x, 0.0f, 1e-5f);
    EXPECT_NEAR(engine->mAxle.y, 0.5f, 1e-5f);
    EXPECT_EQ(engine->mDriveTorque, -200.0f);
    EXPECT_EQ(engine->mMaxSpeed, 3.1415927f);
    EXPECT_TRUE(engine->mEnabled);
    EXPECT_EQ(game.mCost, 150.0f);
    EXPECT_EQ(game.mWeight, 4.0f);

    keyAt(Key::kB, {10.5f, 10});
    EXPECT_EQ(game.mEngines.size(), 2u);
    EXPECT_EQ(game.mCost, 300.0f);
    EXPECT_EQ(game.mPhysics->motors().size(), 2u);

    // Running, both engines drive the beam in the air: twice the torque.
    key(Key::kSpace);
    game.update(nullptr, 0.125f);
    EXPECT_FLOAT_EQ(beam->mCurrent.angularMomentum, -400.0f * 0.125f);

    keyAt(Key::kB, kEmptyInside); // no beam there
    EXPECT_EQ(game.mEngines.size(), 2u);
}

TEST_F(GameTest, RightButtonDrawsARelaxedSpringBetweenTwoBeams) {
    Physics::Body* a = makeBeam();
    Physics::Body* b = makeBeam({10, 16}, {14, 16});
    click(MouseButton::kRight, {12, 10}, {12, 16});
    ASSERT_EQ(game.mSprings.size(), 1u);
    const Physics::Spring* spring = game.mSprings.front();
    EXPECT_EQ(spring->mBodyA, a);
    EXPECT_EQ(spring->mBodyB, b);
    EXPECT_FLOAT_EQ(spring->mRestLength, 6.0f);
    EXPECT_EQ(spring->mStiffness, 900.0f);
    EXPECT_EQ(spring->mDamping, 4.0f);
    EXPECT_EQ(spring->mAnchorA, Vec2(0, 0));
    EXPECT_NEAR(spring->mAnchorB.x, 0.0f, 1e-5f);
    EXPECT_NEAR(spring->mAnchorB.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(game.mCost, 12.0f);
    EXPECT_EQ(game.mWeight, 8.0f);
    EXPECT_EQ(game.mPhysics->motors().size(), 1u);
    EXPECT_FALSE(game.mAttachingSpring);
}

TEST_F(GameTest, SpringReleasedOverItsOwnBeamOrEmptySpaceIsNotMade) {
    for (Vec2 end : {Vec2(13.5f, 10.5f), kEmptyInside}) {
        GameSession t;
        t.makeBeam();
        t.makeBeam({10, 16}, {14, 16});
        t.click(MouseButton::kRight, {12, 10}, end);
        EXPECT_TRUE(t.game.mSprings.empty());
        EXPECT_FALSE(t.game.mAttachingSpring);
        EXPECT_EQ(t.game.mCost, 0.0f);
    }
}

TEST_F(GameTest, DeleteRemovesOnlyABeamThatNothingHolds) {
    // Beam 0 is the one under the pointer; beam 1 is the other end of a spring.
    struct Case {
        const char* holder;
        void (*attach)(GameSession&);
        bool deleted;
    };
    const Case cases[] = {
        {"nothing", [](GameSession&) {}, true},
        {"an engine",
         [](GameSession& t) {
             t.keyAt(Key::kB, {10.5f, 10});
         },
         false},
        {"the start of a spring",
         [](GameSession& t) {
             t.click(MouseButton::kRight, {10.5f, 10}, {10.5f, 16});
         },
         false},
        {"the end of a spring",
         [](GameSession& t) {
             t.click(MouseButton::kRight, {10.5f, 16}, {10.5f, 10});
         },
         false},
    };
    for (const Case& c : cases) {
        GameSession t;
        Physics::Body* beam = t.makeBeam();
        t.makeBeam({10, 16}, {14, 16});
        c.attach(t);
        const float cost = t.game.mCost;
        t.keyAt(Key::kDelete, {12, 10});
        EXPECT_EQ(t.game.mBeams.size(), c.deleted ? 1u : 2u) << c.holder;
        EXPECT_EQ(inWorld(*t.game.mPhysics, beam), !c.deleted) << c.holder;
        EXPECT_EQ(t.game.mWeight, c.deleted ? 4.0f : 8.0f) << c.holder;
        EXPECT_EQ(t.game.mCost, cost) << c.holder;
    }
}

TEST_F(GameTest, DeletingNeverLowersTheCost) {
    makeBeam();
    makeBeam({10, 16}, {14, 16});
    makeBeam({10, 22}, {14, 22});
    keyAt(Key::kB, {12, 22});
    click(MouseButton::kRight, {12, 10}, {12, 16});
    const float cost = game.mCost;
    keyAt(Key::kDelete, {12, 22}); // refused: it carries the engine
    keyAt(Key::kDelete, {12, 10}); // refused: it carries the spring
    EXPECT_EQ(game.mCost, cost);
    EXPECT_EQ(game.mWeight, 12.0f);

    makeBeam({4, 26}, {10, 26}); // free: it goes, with its weight but none of the cost
    keyAt(Key::kDelete, {7, 26});
    EXPECT_EQ(game.mBeams.size(), 3u);
    EXPECT_EQ(game.mWeight, 12.0f);
    EXPECT_EQ(game.mCost, cost);
}

// Build and delete sequences: the weight is always exactly the beams' masses summed in creation
// order, and deleting never lowers the cost. The masses are chosen so that the order of the sum
// and any remainder of a deletion show: a beam of 16 and two of t = 0.5 + 2^-20. 16 + t lies
// halfway between two floats and rounds to 16.5, so 16 + t + t = 17, while t + t + 16 is exactly
// 17 + 2^-19; subtracting 16 again from 17 leaves 1, not the 1 + 2^-19 of t + t. Every expected
// weight below is the exact value of the sum in creation order, rounded as a float sum rounds.
TEST_F(GameTest, WeightIsAlwaysTheSumOfTheCurrentBeamsInCreationOrder) {
    constexpr float t = 0.5f + 0x1p-20f;
    // Upright beams side by side, and a spare one above them that carries an engine.
    struct Beam {
        Vec2 from, to;
        float mass;
    };
    const Beam kLong{{4, 8}, {4, 24}, 16.0f};
    const Beam kFirstT{{8, 8}, {8, 8 + t}, t};
    const Beam kSecondT{{12, 8}, {12, 8 + t}, t};
    const Beam kSpare{{13, 28}, {15, 28}, 2.0f};
    struct Op {
        const Beam* beam;
        bool deletes; // otherwise the beam is made
        float weight; // after the operation
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"the long beam first",
         {{&kLong, false, 16.0f},
          {&kFirstT, false, 16.5f},
          {&kSecondT, false, 17.0f},
          {&kSpare, false, 19.0f},
          {&kLong, true, 3.0f + 0x1p-19f},
          {&kFirstT, true, 2.5f + 0x1p-20f},
          {&kSecondT, true, 2.0f}}},
        {"the long beam after the short ones",
         {{&kFirstT, false, t},
          {&kSecondT, false, 1.0f + 0x1p-19f},
          {&kLong, false, 17.0f + 0x1p-19f},
          {&kSpare, false, 19.0f + 0x1p-19f},
          {&kFirstT, true, 18.5f},
          {&kSecondT, true, 18.0f},
          {&kLong, true, 2.0f}}},
    };
    for (const Case& c : cases) {
        GameSession session;
        Fulcrix& g = session.game;
        float cost = 0.0f;
        for (const Op& op : c.ops) {
            const Vec2 middle = 0.5f * (op.beam->from + op.beam->to);
            if (op.deletes) {
                const std::size_t before = g.mBeams.size();
                session.keyAt(Key::kDelete, middle);
                ASSERT_EQ(g.mBeams.size(), before - 1) << c.name << ": not deleted";
            } else {
                g.createBeam(op.beam->from, op.beam->to);
                ASSERT_EQ(g.mBeams.back()->mMass, op.beam->mass) << c.name;
            }
            if (op.beam == &kSpare && !op.deletes) {
                session.keyAt(Key::kB, middle);
                ASSERT_EQ(g.mEngines.size(), 1u) << c.name;
                cost = g.mCost;
            }
            EXPECT_EQ(g.mWeight, op.weight) << c.name << ", " << g.mBeams.size() << " beams";
            EXPECT_EQ(g.mCost, cost) << c.name;
        }
    }
}

// A machine whose beams have all been deleted weighs exactly 0, as a cleared one does: Space
// finishes its run at once and the score reads 0, not "infinite".
TEST_F(GameTest, MachineWithEveryBeamDeletedWeighsNothingAndScoresZero) {
    const float lengths[] = {3.3f, 7.1f, 0.7f};
    for (int i = 0; i < 3; ++i) {
        const float y = 8.0f + 3.0f * float(i);
        click(MouseButton::kLeft, {3, y}, {3 + lengths[i], y});
    }
    for (int i = 0; i < 3; ++i) {
        keyAt(Key::kDelete, {3 + 0.5f * lengths[i], 8.0f + 3.0f * float(i)});
    }
    ASSERT_TRUE(game.mBeams.empty());
    EXPECT_EQ(game.mWeight, 0.0f);
    EXPECT_FALSE(std::signbit(game.mWeight));
    EXPECT_STREQ(hudTexts(game.mWeight, game.mCost, 0, true, false)[0].text.c_str(),
                 "Weight: 0kg, cost: 0.");
    key(Key::kSpace);
    game.update(nullptr, 1.0f / 60.0f);
    EXPECT_TRUE(game.mFinished);
    EXPECT_STREQ(scoreText(score(game.mWeight, game.mCost)).text.c_str(),
                 "Score: 0 -- Press Return to restart!");
}

// Both left-button tools can be in progress at once (releases are ignored while running); each
// keeps its own point.
TEST_F(GameTest, BeamDrawingAndDragKeepTheirOwnPoints) {
    // A beam X, then a press on empty space starts beam drawing; Space, release (ignored),
    // Space, and a press on X starts a drag while the beam drawing goes on.
    auto drawAndGrab = [](GameSession& t) {
        Physics::Body* x = t.makeBeam({10, 20}, {14, 20});
        t.moveTo({4.5f, 10});
        t.press(MouseButton::kLeft, {4.5f, 10});
        t.key(Key::kSpace);
        t.release(MouseButton::kLeft, {6, 10});
        t.key(Key::kSpace);
        t.moveTo({13, 20.5f});
        t.press(MouseButton::kLeft, {13, 20.5f});
        return x;
    };

    // The drag ends while the button is held: the next release inside the zone makes the beam
    // from the point pressed on empty space, not from the drag's own-frame point.
    struct Case {
        const char* how;
        void (*endDrag)(GameSession&);
    };
    const Case cases[] = {
        {"Delete on X",
         [](GameSession& t) {
             t.keyAt(Key::kDelete, {13, 20.5f});
         }},
        {"Return", [](GameSession& t) { t.key(Key::kReturn); }},
    };
    for (const Case& c : cases) {
        GameSession t;
        ASSERT_EQ(t.game.mDragBody, drawAndGrab(t)) << c.how;
        ASSERT_TRUE(t.game.mCreatingBeam) << c.how;
        c.endDrag(t);
        ASSERT_EQ(t.game.mDragBody, nullptr) << c.how;
        t.moveTo({9, 10});
        t.release(MouseButton::kLeft, {9, 10});
        ASSERT_FALSE(t.game.mBeams.empty()) << c.how;
        const Physics::Body* made = t.game.mBeams.back();
        EXPECT_EQ(made->toWorld((*made->mShape)[0]), Vec2(4.5f, 9)) << c.how;
        EXPECT_EQ(made->toWorld((*made->mShape)[3]), Vec2(9, 9)) << c.how;
        EXPECT_EQ(made->mMass, 4.5f) << c.how;
    }

    // The other way round: a press on empty space during the drag starts a beam and leaves the
    // drag's point alone, so the pull still acts at the grabbed point.
    Physics::Body* x = drawAndGrab(*this);
    ASSERT_EQ(game.mDragBody, x);
    const Vec2 grabbed = game.mAnchor;
    EXPECT_NEAR(grabbed.x, 1.0f, 0.05f); // to the nearest pixel
    EXPECT_NEAR(grabbed.y, 0.5f, 1e-5f);
    moveTo({4, 26});
    press(MouseButton::kLeft, {4, 26});
    ASSERT_EQ(game.mDragBody, x);
    EXPECT_EQ(game.mAnchor, grabbed);
    moveTo({13, 22.5f}); // 2 above the grabbed point
    key(Key::kSpace);
    game.update(nullptr, 0.125f);
    // F = (0, 2) * 40 at the grabbed point, with gravity 4 * -9.82 on top.
    EXPECT_NEAR(x->mCurrent.momentum.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(x->mCurrent.momentum.y, (80.0f - 39.28f) * 0.125f);
    EXPECT_FLOAT_EQ(x->mCurrent.angularMomentum, grabbed.x * 80.0f * 0.125f);
}

TEST_F(GameTest, DragPullsTheGrabbedPointTowardsThePointerOnlyWhileRunning) {
    Physics::Body* beam = makeBeam();
    Physics::Body* other = makeBeam({10, 16}, {14, 16});
    press(MouseButton::kLeft, {12, 16});
    ASSERT_EQ(game.mDragBody, other);
    // A press over another beam while dragging replaces the dragged beam.
    moveTo({12.75f, 10});
    press(MouseButton::kLeft, {12.75f, 10});
    ASSERT_EQ(game.mDragBody, beam);
    EXPECT_FLOAT_EQ(game.mAnchor.x, 0.75f);
    moveTo({12.75f, 12});

    game.update(nullptr, 0.5f); // paused: nothing moves
    EXPECT_EQ(beam->mCurrent.position, Vec2(12, 10));
    EXPECT_EQ(beam->mCurrent.momentum, Vec2(0, 0));

    // Space carries the drag into the run; a release while running does not end it.
    key(Key::kSpace);
    release(MouseButton::kLeft, {12.75f, 12});
    ASSERT_EQ(game.mDragBody, beam);
    game.update(nullptr, 0.125f);
    // F = (pointer - grabbed point) * mass * 10 = (0, 2) * 40, 0.75 right of the centre, with
    // gravity 4 * -9.82 on top.
    EXPECT_NEAR(beam->mCurrent.momentum.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(beam->mCurrent.momentum.y, (80.0f - 39.28f) * 0.125f);
    EXPECT_FLOAT_EQ(beam->mCurrent.angularMomentum, 0.75f * 80.0f * 0.125f);
}

// A tool whose beam disappears ends at once, so no pointer to a deleted beam is ever used.
TEST_F(GameTest, DragAndSpringEndWhenTheirBeamIsDeletedOrCleared) {
    struct Case {
        const char* how;
        void (*remove)(GameSession&);
    };
    const Case cases[] = {
        {"Delete",
         [](GameSession& t) {
             t.keyAt(Key::kDelete, {12, 10});
         }},
        {"Return", [](GameSession& t) { t.key(Key::kReturn); }},
    };
    for (const Case& c : cases) {
        GameSession t;
        t.makeBeam();
        t.makeBeam({10, 16}, {14, 16});
        t.moveTo({12, 10});
        t.press(MouseButton::kLeft, {12, 10});
        t.press(MouseButton::kRight, {12, 10});
        c.remove(t);
        EXPECT_EQ(t.game.mDragBody, nullptr) << c.how;
        EXPECT_EQ(t.game.mSpringBody, nullptr) << c.how;
        EXPECT_FALSE(t.game.mAttachingSpring) << c.how;
        t.game.update(nullptr, 0.0f);
        t.release(MouseButton::kRight, {12, 16}); // over the other beam, when it still exists
        EXPECT_TRUE(t.game.mSprings.empty()) << c.how;
    }
}

TEST_F(GameTest, GravityKeyTogglesTheWorldsGravity) {
    keyAt(Key::kG, kEmptyInside);
    EXPECT_FALSE(game.mGravityOn);
    EXPECT_EQ(game.mPhysics->gravity(), Vec2(0, 0));
    key(Key::kG);
    EXPECT_TRUE(game.mGravityOn);
    EXPECT_EQ(game.mPhysics->gravity(), Vec2(0, -9.82f));
}

} // namespace
