// When the game asks the kernel to draw a frame (needsDrawing, asked after each update): while
// running, while a tool is in progress, and when the update moved a beam, bit for bit; a paused
// game at rest asks for nothing.
#include "GameFixture.h"

#include "game/BeamPoses.h"
#include "physics/Body.h"

#include <cmath>
#include <list>

namespace {

constexpr float kFrame = 1.0f / 60.0f; // seconds

TEST_F(GameTest, APausedGameAtRestNeedsNoDrawing) {
    makeBeam({8, 20}, {14, 20}); // in the air: paused, nothing moves it
    for (int frame = 0; frame < 3; ++frame) {
        game.update(nullptr, kFrame);
        EXPECT_FALSE(game.needsDrawing()) << "frame " << frame;
    }
}

// A beam drawn into the floor: the paused step lifts it out, which shows; once it rests on the
// open side, the paused frames show nothing new.
TEST_F(GameTest, APausedStepThatLiftsABeamNeedsDrawingUntilItRests) {
    makeBeam({6, 4}, {12, 4});
    game.update(nullptr, kFrame);
    EXPECT_TRUE(game.needsDrawing());
    int frames = 1;
    while (game.needsDrawing() && frames < 100) {
        game.update(nullptr, kFrame);
        ++frames;
    }
    EXPECT_FALSE(game.needsDrawing()) << "still moving after " << frames << " paused frames";
    for (int frame = 0; frame < 10; ++frame) {
        game.update(nullptr, kFrame);
        EXPECT_FALSE(game.needsDrawing());
    }
}

// Running, finishing, and the tools in progress draw every frame; each ends in a quiet frame.
TEST_F(GameTest, RunningFinishingAndToolsNeedDrawing) {
    // Space with nothing built: the run starts and ends in the same update.
    key(Key::kSpace);
    game.update(nullptr, kFrame);
    EXPECT_TRUE(game.needsDrawing()) << "the frame that finished the run";
    game.update(nullptr, kFrame);
    EXPECT_FALSE(game.needsDrawing()) << "finished, paused";
    key(Key::kReturn);

    // A beam being drawn, held still.
    moveTo({8, 20});
    press(1, {8, 20});
    game.update(nullptr, kFrame);
    EXPECT_TRUE(game.needsDrawing()) << "drawing a beam";
    release(1, {14, 20});
    game.update(nullptr, kFrame);
    EXPECT_FALSE(game.needsDrawing()) << "after the beam was made";

    // The beam dragged, held still: paused, the pull moves nothing, but the line shows.
    press(1, {10, 20});
    game.update(nullptr, kFrame);
    EXPECT_TRUE(game.needsDrawing()) << "dragging";
    release(1, {10, 20});
    game.update(nullptr, kFrame);
    EXPECT_FALSE(game.needsDrawing()) << "after the drag";

    // Running with a beam in the air: it falls, frame after frame.
    key(Key::kSpace);
    for (int frame = 0; frame < 3; ++frame) {
        game.update(nullptr, kFrame);
        EXPECT_TRUE(game.needsDrawing()) << "running, frame " << frame;
    }
}

// Every bit of a pose counts, and nothing else does.
TEST(BeamPoses, OneChangedBitOfAPositionOrAngleIsAChange) {
    Polygon outline{Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
    Physics::Body body;
    body.setMass(1.0f);
    body.setShape(&outline);
    std::list<Physics::Body*> beams{&body};

    const struct {
        const char* what;
        void (*change)(Physics::Body&);
        bool changed;
    } cases[] = {
        {"nothing", [](Physics::Body&) {}, false},
        {"a momentum", [](Physics::Body& b) { b.mCurrent.momentum.x = 3.0f; }, false},
        {"the angle from 0 to -0", [](Physics::Body& b) { b.mCurrent.angle = -0.0f; }, true},
        {"x by one ulp",
         [](Physics::Body& b) {
             b.mCurrent.position.x = std::nextafter(b.mCurrent.position.x, 1e9f);
         },
         true},
        {"y", [](Physics::Body& b) { b.mCurrent.position.y += 1.0f; }, true},
    };
    for (const auto& c : cases) {
        body.mCurrent = Physics::BodyState{};
        BeamPoses poses;
        poses.record(beams);
        c.change(body);
        EXPECT_EQ(!poses.same(beams), c.changed) << c.what;
    }

    // A beam more or fewer is a change.
    BeamPoses poses;
    poses.record(beams);
    beams.push_back(&body);
    EXPECT_FALSE(poses.same(beams));
    beams.clear();
    EXPECT_FALSE(poses.same(beams));
}

} // namespace
