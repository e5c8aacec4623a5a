/*
 * Helpers for the rewind tests that turn a Fulcrix game into comparable text and hashes, drive it
 * frame by frame, and build machines with the game's own calls. describeMachine writes the beams,
 * their states and the motors with every float as its hex bit pattern; machineText returns only
 * that part, and wholeGameText adds the clock, the object addresses, the ground, the zones, the
 * world lists and the tool state. Digest folds the beams' current and previous states, weight,
 * cost and flags into one 64-bit hash per frame, which runFrames and framesToFinish build while
 * calling update. fallingIntoGoal and restingOnTheFloor return machineNow of a game they set up.
 */
#include "RewindSupport.h"

#include "game/Keys.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Each value is followed by one space; floats print as 8 hex digits of their bits, and the 16-byte
// buffer holds those digits, the space and the NUL.
struct Text {
    std::ostringstream out;

    Text& operator<<(float value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%08x ", unsigned(bitsOf(value)));
        out << buffer;
        return *this;
    }
    Text& operator<<(const Vec2& v) { return *this << v.x << v.y; }
    // Fields go out in a fixed order, so two states produce the same text only if every float's
    // bits match.
    Text& operator<<(const Physics::BodyState& s) {
        return *this << s.position << s.momentum << s.angle << s.angularMomentum;
    }
    Text& operator<<(const char* word) {
        out << word << ' ';
        return *this;
    }
    Text& operator<<(std::size_t number) {
        out << number << ' ';
        return *this;
    }
    Text& operator<<(bool flag) {
        out << (flag ? "yes " : "no ");
        return *this;
    }
    // Prints the address, so comparing two texts shows whether the same objects were kept, not
    // merely equal values.
    Text& operator<<(const void* pointer) {
        out << pointer << ' ';
        return *this;
    }
};

// Linear search through mBeams; a body that is not a beam gives size_t(-1), which prints as a huge
// number and stands out in the text.
std::size_t placeOf(const Fulcrix& game, const Physics::Body* body) {
    std::size_t place = 0;
    for (const Physics::Body* beam : game.mBeams) {
        if (beam == body) {
            return place;
        }
        ++place;
    }
    return std::size_t(-1);
}

// Motors come in the physics system's order, told apart by dynamic_cast; their bodies are written
// as places in mBeams, not addresses, so two games holding separately allocated but equal machines
// produce the same text.
void describeMachine(const Fulcrix& game, Text& t) {
    t << "weight" << game.mWeight << "cost" << game.mCost << "\n";
    for (const Physics::Body* beam : game.mBeams) {
        t << "beam" << beam->mMass << beam->mInverseMass << beam->mInertia << beam->mInverseInertia
          << "current" << beam->mCurrent << "previous" << beam->mPrevious << "force" << beam->mForce
          << beam->mTorque << "fixed" << beam->mFixed << "outline";
        for (const Vec2& corner : *beam->mShape) {
            t << corner;
        }
        t << "\n";
    }
    for (const Physics::Motor* motor : game.mPhysics->motors()) {
        if (const auto* s = dynamic_cast<const Physics::Spring*>(motor)) {
            t << "spring" << placeOf(game, s->mBodyA) << placeOf(game, s->mBodyB) << s->mStiffness
              << s->mDamping << s->mRestLength << s->mAnchorA << s->mAnchorB << "\n";
        } else if (const auto* e = dynamic_cast<const Spinner*>(motor)) {
            t << "engine" << placeOf(game, e->mBody) << e->mAxle << e->mDriveTorque << e->mMaxSpeed
              << e->mEnabled << "\n";
        } else {
            t << "unknown motor\n";
        }
    }
    // The game's own spring and engine lists are written by count only, beside the motor list.
    t << "springs" << game.mSprings.size() << "engines" << game.mEngines.size() << "\n";
}

} // namespace

// Folds the four bytes low byte first: each is XORed into the hash and the result multiplied by a
// 64-bit prime, with unsigned wrap-around, so every bit and the byte order change the outcome.
void Digest::add(std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) {
        hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    }
}

void Digest::add(float value) {
    add(bitsOf(value));
}

void Digest::add(const Vec2& v) {
    add(v.x);
    add(v.y);
}

// Beams go in mBeams order, current and then previous state of each.
void Digest::frame(const Fulcrix& game) {
    for (const Physics::Body* beam : game.mBeams) {
        for (const Physics::BodyState* s : {&beam->mCurrent, &beam->mPrevious}) {
            add(s->position);
            add(s->momentum);
            add(s->angle);
            add(s->angularMomentum);
        }
    }
    // Without the time, two runs whose bodies match but whose clocks differ give the same hash.
    if (withTime) {
        add(game.mTime);
    }
    add(game.mWeight);
    add(game.mCost);
    // Paused is bit 0 and finished bit 1 (<< binds tighter than |), so paused and finished
    // together add 3.
    add(std::uint32_t(game.mPaused) | std::uint32_t(game.mFinished) << 1);
}

std::uint64_t runFrames(Fulcrix& game, int frames, bool withTime) {
    // Nine frame lengths cycle through i % 9, so update sees uneven steps, yet the same sequence
    // on every call, which makes two runs of the same length comparable.
    const float times[] = {kFrame, 0.016f, 0.017f, 0.025f, 0.012f, 0.02f, 0.021f, 0.008f, 0.018f};
    Digest digest;
    digest.withTime = withTime;
    for (int i = 0; i < frames; ++i) {
        game.update(nullptr, times[i % 9]);
        digest.frame(game);
    }
    return digest.hash;
}

// Counts the finishing update itself (i + 1); -1 if the game has not finished after limit frames.
// The digest is optional.
int framesToFinish(Fulcrix& game, int limit, Digest* digest) {
    for (int i = 0; i < limit; ++i) {
        game.update(nullptr, kFrame);
        if (digest) {
            digest->frame(game);
        }
        if (game.mFinished) {
            return i + 1;
        }
    }
    return -1;
}

std::string machineText(const Fulcrix& game) {
    Text t;
    describeMachine(game, t);
    return t.out.str();
}

std::string wholeGameText(const Fulcrix& game) {
    Text t;
    describeMachine(game, t);
    t << "time" << game.mTime << "paused" << game.mPaused << "finished" << game.mFinished;
    t << "\nobjects";
    for (const Physics::Body* beam : game.mBeams) {
        t << static_cast<const void*>(beam) << static_cast<const void*>(beam->mShape);
    }
    for (const Physics::Spring* spring : game.mSprings) {
        t << static_cast<const void*>(spring);
    }
    for (const Spinner* engine : game.mEngines) {
        t << static_cast<const void*>(engine);
    }
    t << "\nground";
    for (const Polygon& piece : game.mPhysics->ground().pieces()) {
        for (const Vec2& v : piece) {
            t << v;
        }
    }
    t << "\nzones";
    // Both zones are dereferenced, so they must exist.
    for (const Polygon* zone : {game.mBuildZone, game.mGoalZone}) {
        t << static_cast<const void*>(zone);
        for (const Vec2& v : *zone) {
            t << v;
        }
    }
    t << "\nworld";
    for (const Physics::Body* body : game.mPhysics->bodies()) {
        t << static_cast<const void*>(body);
    }
    for (const Physics::Motor* motor : game.mPhysics->motors()) {
        t << static_cast<const void*>(motor);
    }
    t << "gravity" << game.mPhysics->gravity() << game.mGravityOn << "early ends"
      << std::size_t(game.mPhysics->earlyEnds());
    t << "\ntools"
      << "drag" << static_cast<const void*>(game.mDragBody) << game.mAnchor << "beam"
      << game.mCreatingBeam << game.mBeamStart << "spring" << game.mAttachingSpring
      << static_cast<const void*>(game.mSpringBody) << game.mSpringAnchor << "mouse" << game.mMouse
      << "width" << game.mBeamWidth << "kept" << game.mKept.has_value() << "\n";
    return t.out.str();
}

// Plays the inputs through GameSession, then runs ten frames of kFrame.
void buildToolMachine(GameSession& t) {
    t.click(MouseButton::kLeft, {4, 12}, {16, 12});
    t.click(MouseButton::kLeft, {5, 18}, {14, 20});
    t.click(MouseButton::kLeft, {9, 25}, {15, 25});
    t.click(MouseButton::kRight, {10, 12}, {10, 19});
    t.keyAt(Key::kB, {7, 12});
    t.keyAt(Key::kB, {13, 25});
    t.click(MouseButton::kRight, {12, 25}, {12, 19.5f});
    t.moveTo({30, 45}); // out of the zone, as a player's pointer would be at the start
    for (int i = 0; i < 10; ++i) {
        t.game.update(nullptr, kFrame);
    }
}

// The lower beam is centred at (49, 33) with the mouse on that centre when the engine is placed,
// which gives the axle (0, 0); the spring's anchor is set by hand to (50, 33), which is (1, 0) on
// the lower beam, and it is attached with the mouse at (50, 36) on the upper beam.
Machine fallingIntoGoal() {
    GameSession maker;
    Fulcrix& game = maker.game;
    game.createBeam({45, 33}, {53, 33});
    game.createBeam({46, 36}, {52, 36});
    Physics::Body* lower = game.mBeams.front();
    Physics::Body* upper = game.mBeams.back();
    game.mMouse = Vec2(49, 33);
    game.placeEngine(lower);
    game.mSpringBody = lower;
    game.mSpringAnchor = lower->toLocal(Vec2(50, 33));
    game.mMouse = Vec2(50, 36);
    game.attachSpring(upper);
    return game.machineNow();
}

Machine restingOnTheFloor() {
    GameSession maker;
    maker.game.createBeam({5, 6}, {12, 6});
    return maker.game.machineNow();
}
