// The frame: how update steps the world with the frame time. Ordinary frames step it once with
// the frame time; a frame in which a body would move too far for the contact pass is split into
// equal sub-steps, and a stall is simulated as a short frame.
#include "GameFixture.h"
#include "support/GroundJudge.h"

#include "game/Score.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "support/Scenes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// FNV-1a over the bits of every beam's state, the time and the totals after each frame.
struct Digest {
    std::uint64_t hash = 14695981039346656037ull;

    void add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
        }
    }
    void add(const Vec2& v) {
        add(v.x);
        add(v.y);
    }
    void afterFrame(const Fulcrix& game) {
        Digest& d = *this;
        for (const Physics::Body* beam : game.mBeams) {
            const Physics::BodyState& s = beam->mCurrent;
            d.add(s.position);
            d.add(s.momentum);
            d.add(s.angle);
            d.add(s.angularMomentum);
        }
        d.add(game.mTime);
        d.add(game.mWeight);
        d.add(game.mCost);
    }
};

// The digest of the ordinary session as the game computes it with every frame one step of the
// frame time: ordinary play must give exactly these states. Taken again when the ground became
// one solid: one of the session's beams comes to rest at the ramp's foot, where the floor's top
// runs on under the ramp and no longer pushes it (0xabacde6632594d4c before).
// A change of it means that ordinary play computes other states than before, bit for bit (the
// step, the contact pass, the tools or the frame changed); it is re-pinned only in a commit that
// says why the states changed.
constexpr std::uint64_t kOrdinarySessionDigest = 0x5708db37d1b94762ull;

// A running frame as one step of the frame time, written out here: the pull on a grabbed beam,
// the goal test, then one step (none while paused) and the clock.
void oneStepFrame(Fulcrix& game, float dt) {
    if (game.mDragBody) {
        game.applyDragForce();
    }
    if (game.mGoalZone && !game.mPaused && machineInGoal(game.mBeams, *game.mGoalZone)) {
        game.mFinished = true;
        game.mPaused = true;
    }
    if (game.mPaused) {
        game.mPhysics->step(0.0f);
        return;
    }
    game.mPhysics->step(dt);
    game.mTime += dt;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(GameTest, OrdinaryFramesGiveTheStatesOfOneStepPerFrame) {
    // The session as the game plays it, and a twin that plays the same events but steps the world
    // once per frame itself: after every frame both hold the same bits.
    const std::vector<Scenes::PlayerEvent> events = Scenes::ordinarySession();
    GameSession twin;
    Digest digest;
    int frame = 0;
    for (const Scenes::PlayerEvent& e : events) {
        replay(*this, {e}, nullptr, [&digest](const Fulcrix& g) { digest.afterFrame(g); });
        if (e.kind != Scenes::PlayerEvent::kFrame) {
            replay(twin, {e});
            continue;
        }
        oneStepFrame(twin.game, e.dt);
        ++frame;
        ASSERT_EQ(game.mBeams.size(), twin.game.mBeams.size()) << "frame " << frame;
        auto twinBeam = twin.game.mBeams.begin();
        for (const Physics::Body* beam : game.mBeams) {
            const Physics::BodyState& s = beam->mCurrent;
            const Physics::BodyState& r = (*twinBeam++)->mCurrent;
            const float mine[] = {s.position.x, s.position.y, s.momentum.x,
                                  s.momentum.y, s.angle,      s.angularMomentum};
            const float theirs[] = {r.position.x, r.position.y, r.momentum.x,
                                    r.momentum.y, r.angle,      r.angularMomentum};
            for (std::size_t i = 0; i < 6; ++i) {
                ASSERT_EQ(bitsOf(mine[i]), bitsOf(theirs[i]))
                    << "frame " << frame << ", value " << i;
            }
        }
        ASSERT_EQ(bitsOf(game.mTime), bitsOf(twin.game.mTime)) << "frame " << frame;
        ASSERT_EQ(game.mFinished, twin.game.mFinished) << "frame " << frame;
    }
    EXPECT_EQ(game.mBeams.size(), 4u);
    EXPECT_EQ(game.mSprings.size(), 1u);
    EXPECT_EQ(game.mEngines.size(), 2u);
    EXPECT_EQ(digest.hash, kOrdinarySessionDigest) << std::hex << digest.hash;
}

// What one step may sink a body into a ground piece: the game's limit on a vertex's travel in
// a step, half a beam's width.
constexpr float kStepSink = 1.0f;

// Every corner of every beam inside the level's walls, above its floor and below its ceiling,
// give or take what a body sinks into the piece it rests or is pulled against.
void expectInsideTheLevel(const Fulcrix& game, const std::string& what, float sink = kStepSink) {
    for (const Physics::Body* beam : game.mBeams) {
        for (const Vec2& corner : *beam->mShape) {
            const Vec2 w = beam->toWorld(corner);
            EXPECT_GT(w.x, 2.0f - sink) << what;
            EXPECT_LT(w.x, 58.0f + sink) << what;
            EXPECT_GT(w.y, 5.0f - sink) << what;
            EXPECT_LT(w.y, 38.0f + sink) << what;
        }
    }
}

void run(Fulcrix& game, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        game.update(nullptr, dt);
    }
}

// A stall of the game (stopped in a terminal, a debugger, a frozen machine) is one long frame.
TEST_F(GameTest, BeamOnTheFloorSurvivesLongFrames) {
    struct Case {
        float frame; // seconds
        int count;
    };
    const Case cases[] = {{1, 1}, {5, 1}, {60, 1}, {1, 60}, {60, 60}};
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, {6, 8}, {15, 8});
        t.key(Key::kSpace);
        run(t.game, 120, 1.0f / 60.0f);
        const float before = t.game.mTime;
        run(t.game, c.count, c.frame);
        const std::string what = std::to_string(c.count) + " x " + std::to_string(c.frame) + " s";
        expectInsideTheLevel(t.game, what);
        // The clock adds what was simulated: a stall counts as a short frame.
        EXPECT_NEAR(t.game.mTime - before, 0.25f * float(c.count), 1e-3f) << what;
        run(t.game, 60, 1.0f / 60.0f);
        const std::string then = what + ", then a second of ordinary frames";
        expectInsideTheLevel(t.game, then, 0.1f);
        EXPECT_NEAR(t.game.mBeams.front()->mCurrent.position.y, 6.0f, 0.25f) << then;
    }
}

// Fast bodies and frames up to the longest one simulated: the frame is cut into sub-steps, so
// nothing passes through the floor, a wall or the ceiling.
TEST_F(GameTest, FastBeamsStayInsideTheLevel) {
    struct Case {
        const char* what;
        Vec2 pointer; // where the pointer pulls the grabbed beam to; no pull when outside
        float frame;
    };
    const Case cases[] = {
        {"falling, 0.25 s frames", {-1, -1}, 0.25f},
        {"dragged hard to the right wall, 60 frames a second", {60, 20}, 1.0f / 60.0f},
        {"dragged hard to the right wall, 0.1 s frames", {60, 20}, 0.1f},
        {"dragged hard to the left wall, 0.1 s frames", {0, 25}, 0.1f},
        {"dragged hard to the ceiling, 0.1 s frames", {10, 60}, 0.1f},
        {"dragged hard into the floor, 0.1 s frames", {30, 0}, 0.1f},
    };
    for (const Case& c : cases) {
        GameSession t;
        t.click(MouseButton::kLeft, {4, 29}, {16, 29});
        if (c.pointer.x >= 0) {
            t.moveTo({13, 29});
            t.press(MouseButton::kLeft, {13, 29});
            t.moveTo(c.pointer);
        }
        t.key(Key::kSpace);
        for (int i = 0; i < int(5.0f / c.frame); ++i) {
            t.game.update(nullptr, c.frame);
            expectInsideTheLevel(t.game, c.what);
            if (HasFailure()) {
                return;
            }
        }
    }
}

// A beam that falls upright onto the ramp's peak, through the game's own frames of 1/60 s, used
// to be pushed into the ground below the ramp, where the floor and the ramp's buried bottom edge
// pushed its corners back and forth by more than the step's limit, step after step. The ground
// now acts as one solid: the beam comes out on the ramp and rests in the open, and the world
// integrates at least every fourth frame throughout (a frame in which the count of steps ending
// early in a row did not grow ran one to the end).
TEST_F(GameTest, UprightBeamOnTheRampPeakComesToRestInTheOpen) {
    game.createBeam(Scenes::kUprightOverRampPeak.start, Scenes::kUprightOverRampPeak.end);
    key(Key::kSpace);
    int framesEndingEarly = 0;
    int framesWithoutIntegrating = 0;
    int earlyEnds = 0;
    for (int frame = 0; frame < 600; ++frame) {
        game.update(nullptr, 1.0f / 60.0f);
        const int now = game.mPhysics->earlyEnds();
        framesWithoutIntegrating = now > earlyEnds ? framesWithoutIntegrating + 1 : 0;
        earlyEnds = now;
        framesEndingEarly += now > 0 ? 1 : 0;
        ASSERT_LE(framesWithoutIntegrating, PhysicsSystem::kMaxEarlyEnds) << "frame " << frame;
        if (now == 0) {
            // A step that ran to the end spent the forces gathered for it.
            ASSERT_EQ(game.mBeams.front()->mForce, Vec2(0, 0)) << "frame " << frame;
        }
    }
    EXPECT_LE(framesEndingEarly, 3);
    EXPECT_LT(GroundJudge::deepestCorner(*game.mBeams.front()), 0.05);
}

} // namespace
