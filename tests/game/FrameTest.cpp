// The frame: how update steps the world with the frame time. Ordinary frames step it once with
// the frame time; a frame in which a body would move too far for the contact pass is split into
// equal sub-steps, and a stall is simulated as a short frame.
#include "GameFixture.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "support/Scenes.h"

#include <cstdint>
#include <cstring>

namespace {

// Replays a player's session through the game's input operations.
void play(GameSession& t, const std::vector<Scenes::PlayerEvent>& events,
          void (*afterFrame)(const Fulcrix&, void*) = nullptr, void* context = nullptr) {
    for (const Scenes::PlayerEvent& e : events) {
        switch (e.kind) {
        case Scenes::PlayerEvent::kMove:
            t.moveTo(e.at);
            break;
        case Scenes::PlayerEvent::kPress:
            t.press(unsigned(e.code), e.at);
            break;
        case Scenes::PlayerEvent::kRelease:
            t.release(unsigned(e.code), e.at);
            break;
        case Scenes::PlayerEvent::kKey:
            t.key(e.code);
            break;
        case Scenes::PlayerEvent::kFrame:
            t.game.update(nullptr, e.dt);
            if (afterFrame) {
                afterFrame(t.game, context);
            }
            break;
        }
    }
}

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
    static void afterFrame(const Fulcrix& game, void* self) {
        Digest& d = *static_cast<Digest*>(self);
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

// The digest of the ordinary session as the game computed it when every frame was one step of
// the frame time, before long frames were split: ordinary play must give exactly these states.
constexpr std::uint64_t kOrdinarySessionDigest = 0x274df37f0910b99aull;

TEST_F(GameTest, OrdinaryFramesGiveTheStatesOfOneStepPerFrame) {
    Digest digest;
    play(*this, Scenes::ordinarySession(), &Digest::afterFrame, &digest);
    EXPECT_EQ(game.mBeams.size(), 4u);
    EXPECT_EQ(game.mSprings.size(), 1u);
    EXPECT_EQ(game.mEngines.size(), 2u);
    EXPECT_EQ(digest.hash, kOrdinarySessionDigest) << std::hex << digest.hash;
}

} // namespace
