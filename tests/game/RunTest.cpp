// The run's states and their keys, the goal test, clearing, the score and the log lines of the
// game state's life.
#include "GameFixture.h"

#include "game/Score.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"

#include <cmath>

namespace {

enum class Run { Editing, Running, Finished };

// Space during a finished run unpauses it until the next goal test: that reads as Running.
Run runState(const Fulcrix& game) {
    if (!game.mPaused) {
        return Run::Running;
    }
    return game.mFinished ? Run::Finished : Run::Editing;
}

// A lone beam with the corners (41, 9), (41, 11), (57, 11), (57, 9), inside the goal zone.
void beamInGoal(Fulcrix& game, float shift = 0.0f) {
    game.createBeam({41 + shift, 10}, {57 + shift, 10});
}

TEST_F(GameTest, StartsInEditingAndSpaceTogglesRunning) {
    EXPECT_EQ(runState(game), Run::Editing);
    EXPECT_TRUE(game.mGravityOn);
    EXPECT_EQ(game.mPhysics->gravity(), Vec2(0, -9.82f));
    makeBeam();
    key(Key::kSpace);
    game.update(nullptr, 0.25f);
    EXPECT_EQ(runState(game), Run::Running);
    EXPECT_EQ(game.mTime, 0.25f);
    key(Key::kSpace);
    const Vec2 at = game.mBeams.front()->mCurrent.position;
    game.update(nullptr, 0.25f);
    EXPECT_EQ(runState(game), Run::Editing);
    EXPECT_EQ(game.mTime, 0.25f);
    EXPECT_EQ(game.mBeams.front()->mCurrent.position, at);
}

TEST_F(GameTest, RunFinishesWhenEveryCornerOfEveryBeamIsInTheGoal) {
    struct Case {
        const char* machine;
        void (*build)(Fulcrix&);
        bool finishes;
    };
    const Case cases[] = {
        {"no beams", [](Fulcrix&) {}, true},
        {"the lone beam in the goal", [](Fulcrix& g) { beamInGoal(g); }, true},
        {"the same 1.5 to the left", [](Fulcrix& g) { beamInGoal(g, -1.5f); }, false},
        {"one beam in, one with a corner out",
         [](Fulcrix& g) {
             beamInGoal(g);
             g.createBeam({45, 20}, {58.5f, 28}); // its end lies right of the zone's edge
         },
         false},
    };
    for (const Case& c : cases) {
        GameSession t;
        c.build(t.game);
        EXPECT_EQ(machineInGoal(t.game.mBeams, *t.game.mGoalZone), c.finishes) << c.machine;
        t.key(Key::kSpace);
        t.game.update(nullptr, 0.125f);
        EXPECT_EQ(runState(t.game), c.finishes ? Run::Finished : Run::Running) << c.machine;
        // The frame that finishes the run steps no time.
        EXPECT_EQ(t.game.mTime, c.finishes ? 0.0f : 0.125f) << c.machine;
    }
}

TEST_F(GameTest, SpaceWhileFinishedIsUndoneByTheNextGoalTest) {
    beamInGoal(game);
    key(Key::kSpace);
    game.update(nullptr, 0.125f);
    ASSERT_EQ(runState(game), Run::Finished);

    key(Key::kSpace);
    EXPECT_EQ(runState(game), Run::Running);
    game.update(nullptr, 0.125f);
    EXPECT_EQ(runState(game), Run::Finished);
    EXPECT_EQ(game.mTime, 0.0f);
}

TEST_F(GameTest, ReturnWhileRunningFinishesOnTheNextUpdateWithNoMachine) {
    makeBeam();
    keyAt(Key::kB, {12, 10});
    key(Key::kSpace);
    game.update(nullptr, 0.125f);
    ASSERT_EQ(runState(game), Run::Running);

    key(Key::kReturn);
    EXPECT_EQ(runState(game), Run::Running);
    game.update(nullptr, 0.125f);
    EXPECT_EQ(runState(game), Run::Finished);
    EXPECT_EQ(game.mWeight, 0.0f);
    EXPECT_EQ(game.mCost, 0.0f);
    EXPECT_EQ(game.mTime, 0.0f);
}

TEST_F(GameTest, ReturnClearsTheMachineRebuildsTheLevelAndKeepsGravityOff) {
    const int groundLines = countLogLines("Creating Ground");
    keyAt(Key::kG, {12, 20});
    makeBeam();
    makeBeam({10, 16}, {14, 16});
    keyAt(Key::kB, {12, 10});
    click(MouseButton::kRight, {12, 10}, {12, 16});
    key(Key::kSpace);
    game.update(nullptr, 0.125f);
    key(Key::kSpace);

    key(Key::kReturn);
    EXPECT_EQ(runState(game), Run::Editing);
    EXPECT_EQ(game.mTime, 0.0f);
    EXPECT_EQ(game.mWeight, 0.0f);
    EXPECT_EQ(game.mCost, 0.0f);
    EXPECT_TRUE(game.mBeams.empty());
    EXPECT_TRUE(game.mSprings.empty());
    EXPECT_TRUE(game.mEngines.empty());
    EXPECT_TRUE(game.mPhysics->bodies().empty());
    EXPECT_TRUE(game.mPhysics->motors().empty());
    EXPECT_EQ(game.mPhysics->ground().size(), 5u);
    ASSERT_NE(game.mBuildZone, nullptr);
    ASSERT_NE(game.mGoalZone, nullptr);
    EXPECT_EQ(*game.mBuildZone, Polygon({{2, 3}, {18, 3}, {18, 30}, {2, 30}}));
    EXPECT_EQ(*game.mGoalZone, Polygon({{40, 3}, {58, 3}, {58, 30}, {40, 30}}));
    EXPECT_FALSE(game.mGravityOn);
    EXPECT_EQ(game.mPhysics->gravity(), Vec2(0, 0));
    EXPECT_EQ(countLogLines("Creating Ground"), groundLines + 1);

    // Return from the finished state goes back to Editing.
    key(Key::kSpace);
    game.update(nullptr, 0.125f);
    ASSERT_EQ(runState(game), Run::Finished);
    key(Key::kReturn);
    EXPECT_EQ(runState(game), Run::Editing);
}

TEST_F(GameTest, LevelIsTheFiveGroundPiecesInOrderHandedToTheWorld) {
    const Polygon pieces[] = {
        {{2, 0}, {58, 0}, {58, 5}, {2, 5}},     {{28, 3}, {58, 3}, {50, 10}, {15, 5}},
        {{0, 0}, {2, 0}, {2, 40}, {0, 40}},     {{58, 0}, {60, 0}, {60, 40}, {58, 40}},
        {{2, 38}, {58, 38}, {58, 40}, {2, 40}},
    };
    const Physics::Ground& ground = game.mPhysics->ground();
    ASSERT_EQ(ground.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ground.piece(i), pieces[i]);
    }
    // Enclosed by the pieces' box: beyond the walls, under the floor and over the ceiling.
    ASSERT_TRUE(ground.enclosure());
    EXPECT_EQ(ground.enclosure()->lower, Vec2(0, 0));
    EXPECT_EQ(ground.enclosure()->upper, Vec2(60, 40));
}

TEST_F(GameTest, MachineRestsOnTheFloorAfterARun) {
    // End to end through the world: the beam falls onto the floor and stays above it.
    click(MouseButton::kLeft, {6, 20}, {15, 20});
    key(Key::kSpace);
    for (int frame = 0; frame < 600; ++frame) {
        game.update(nullptr, 1.0f / 60.0f);
    }
    const Physics::Body* beam = game.mBeams.front();
    EXPECT_NEAR(beam->mCurrent.position.y, 6.0f, 0.25f);
    EXPECT_NEAR(game.mTime, 10.0f, 1e-3f);
}

TEST(Score, IsHundredTimesWeightSquaredOverCost) {
    struct Case {
        float weight, cost, score;
    };
    const Case cases[] = {
        {50, 320, 781.25f},  // two engines and a spring of rest length 10
        {100, 320, 3125.0f}, // twice the mass: four times the score
        {50, 640, 390.625f}, // twice the cost: half the score
    };
    for (const Case& c : cases) {
        EXPECT_EQ(score(c.weight, c.cost), c.score) << c.weight << " kg, cost " << c.cost;
    }
    // Without springs and engines, or without a machine, there is no finite score.
    EXPECT_TRUE(std::isinf(score(50, 0)));
    EXPECT_TRUE(std::isnan(score(0, 0)));
}

TEST(GameLog, ConstructionAndDestructionWriteTheirLines) {
    {
        Fulcrix game;
        EXPECT_EQ(lastLogLines(1), "Creating Fulcrix\n");
        game.createLevel();
        EXPECT_EQ(lastLogLines(1), "Creating Ground\n");
    }
    EXPECT_EQ(lastLogLines(3), "Destroying Fulcrix\nDeleting font\nDeleting physicssystem\n");
}

TEST(GameInstance, IsOneObject) {
    EXPECT_EQ(&Fulcrix::instance(), &Fulcrix::instance());
}

} // namespace
