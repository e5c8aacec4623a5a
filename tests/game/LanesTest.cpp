// The game's sessions stepped with the contact pass in SIMD lanes and one vertex at a time: every
// beam bit for bit the same after every frame.
#include "GameFixture.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/ThreadTuning.h"
#include "support/Scenes.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every beam's state after each frame of a replayed session.
std::vector<std::vector<Physics::BodyState>>
replayStates(const std::vector<Scenes::PlayerEvent>& events, bool lanes) {
    GameSession session;
    Physics::ThreadTuning::setLanes(*session.game.mPhysics, lanes);
    std::vector<std::vector<Physics::BodyState>> frames;
    replay(session, events, nullptr, [&frames](const Fulcrix& game) {
        frames.emplace_back();
        for (const Physics::Body* beam : game.mBeams) {
            frames.back().push_back(beam->mCurrent);
        }
    });
    return frames;
}

// A crowd of beams drawn in the build zone, deep into the floor and against the left wall, then
// run for five seconds at uneven frame times.
std::vector<Scenes::PlayerEvent> crowdSession() {
    std::vector<Scenes::PlayerEvent> events;
    for (int i = 0; i < 40; ++i) {
        const float x = 2.5f + 0.37f * float(i % 37);
        const float y = 3.5f + 0.61f * float(i);
        const Vec2 from(x, y);
        const Vec2 to(x + 2.0f + 0.1f * float(i % 5), y + 1.3f * float(i % 3) - 1.0f);
        events.push_back({Scenes::PlayerEvent::kMove, 0, from, 0.0f});
        events.push_back({Scenes::PlayerEvent::kPress, 1, from, 0.0f});
        events.push_back({Scenes::PlayerEvent::kMove, 0, to, 0.0f});
        events.push_back({Scenes::PlayerEvent::kRelease, 1, to, 0.0f});
    }
    events.push_back({Scenes::PlayerEvent::kKey, Key::kSpace, Vec2(), 0.0f});
    for (int frame = 0; frame < 300; ++frame) {
        const float dt = float(8 + (frame * 7) % 18) / 1000.0f;
        events.push_back({Scenes::PlayerEvent::kFrame, 0, Vec2(), dt});
    }
    return events;
}

TEST(Lanes, GameSessionsStepBitForBitAsTheScalarStep) {
    struct Session {
        const char* what;
        std::vector<Scenes::PlayerEvent> events;
        std::size_t beams; // at least, at the end (a press on a beam drags it instead)
    };
    const Session sessions[] = {
        {"the ordinary session", Scenes::ordinarySession(), 4},
        {"a crowd drawn into the ground", crowdSession(), 10},
    };
    for (const Session& session : sessions) {
        const char* what = session.what;
        const auto scalar = replayStates(session.events, false);
        const auto lanes = replayStates(session.events, true);
        ASSERT_EQ(lanes.size(), scalar.size()) << what;
        ASSERT_GT(scalar.size(), 100u) << what;
        ASSERT_GE(scalar.back().size(), session.beams) << what;
        for (std::size_t frame = 0; frame < scalar.size(); ++frame) {
            ASSERT_EQ(lanes[frame].size(), scalar[frame].size()) << what << ", frame " << frame;
            for (std::size_t beam = 0; beam < scalar[frame].size(); ++beam) {
                ASSERT_EQ(std::memcmp(&lanes[frame][beam], &scalar[frame][beam],
                                      sizeof(Physics::BodyState)),
                          0)
                    << what << ", frame " << frame << ", beam " << beam;
            }
        }
    }
}

} // namespace
