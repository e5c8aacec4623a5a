#include "support/Scenes.h"

#include "game/Level.h"
#include "physics/ThreadTuning.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Scenes {

namespace {

// Uniform in [low, high] from the generator's top 24 bits, so the scene does not depend on the
// standard library's distributions.
float uniform(std::mt19937& random, float low, float high) {
    const float unit = static_cast<float>(random() >> 8) / 16777215.0f;
    return low + (high - low) * unit;
}

constexpr float kTwoPi = 6.2831853f;

// The corners of the beam the game makes from start to end, in world coordinates.
Polygon beamOutline(const Vec2& start, const Vec2& end) {
    const Vec2 d = end - start;
    Vec2 n(-d.y, d.x);
    const float len = n.length();
    if (len != 0.0f) {
        n = n / len;
    }
    const Vec2 h = n * kBeamWidth * 0.5f;
    return Polygon{start - h, start + h, end + h, end - h};
}

// True when the outline lies between the walls, floor and ceiling and the contact pass would
// find no vertex of it inside a ground piece, nor one of a ground piece inside it.
bool isClearOfGround(const Polygon& outline) {
    for (const Vec2& corner : outline) {
        if (!(corner.x > 2.0f && corner.x < 58.0f && corner.y > 5.0f && corner.y < 38.0f)) {
            return false;
        }
    }
    for (const Level::Quad& piece : Level::kGround) {
        const Polygon ground = piece.polygon();
        for (const Vec2& corner : outline) {
            if (pointInPolygon(ground, corner)) {
                return false;
            }
        }
        for (const Vec2& vertex : ground) {
            if (pointInPolygon(outline, vertex)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void Scene::addGround() {
    for (const Level::Quad& piece : Level::kGround) {
        mPolygons.push_back(std::make_unique<Polygon>(piece.polygon()));
        world.addStaticPolygon(mPolygons.back().get());
    }
    world.setEnclosure(Level::kEnclosure.lower, Level::kEnclosure.upper);
}

void Scene::addStaticPiece(const Polygon& outline) {
    mPolygons.push_back(std::make_unique<Polygon>(outline));
    world.addStaticPolygon(mPolygons.back().get());
}

Physics::Body* Scene::addBeam(const Vec2& start, const Vec2& end) {
    mPolygons.push_back(std::make_unique<Polygon>(beamOutline(start, end)));
    mBodies.push_back(std::make_unique<Physics::Body>());
    Physics::Body* body = mBodies.back().get();
    body->setMass((start - end).length());
    body->setShape(mPolygons.back().get());
    beams.push_back(body);
    world.addBody(body);
    return body;
}

Physics::Spring* Scene::addSpring(Physics::Body* a, const Vec2& worldA, Physics::Body* b,
                                  const Vec2& worldB) {
    auto spring = std::make_unique<Physics::Spring>();
    spring->mBodyA = a;
    spring->mBodyB = b;
    spring->mStiffness = kSpringStiffness;
    spring->mDamping = kSpringDamping;
    spring->mAnchorA = a->toLocal(worldA);
    spring->mAnchorB = b->toLocal(worldB);
    spring->mRestLength = (a->toWorld(spring->mAnchorA) - worldB).length();
    Physics::Spring* result = spring.get();
    mMotors.push_back(std::move(spring));
    world.addMotor(result);
    return result;
}

Spinner* Scene::addEngine(Physics::Body* body, const Vec2& worldPoint) {
    auto engine = std::make_unique<Spinner>();
    engine->mBody = body;
    engine->mAxle = body->toLocal(worldPoint);
    engine->mDriveTorque = body->mMass * kDriveTorquePerMass;
    engine->mMaxSpeed = kEngineMaxSpeed;
    Spinner* result = engine.get();
    mMotors.push_back(std::move(engine));
    world.addMotor(result);
    result->mEnabled = true;
    return result;
}

void Scene::run(int steps, float dt) {
    for (int i = 0; i < steps; ++i) {
        world.step(dt);
    }
}

void Scene::useThreads(std::size_t threads, std::size_t bodiesPerChunk) {
    world.setThreadCount(threads);
    Physics::ThreadTuning::setMinBodiesForThreads(world, 0);
    Physics::ThreadTuning::setBodiesPerChunk(world, bodiesPerChunk);
}

namespace {

// A beam of the piles: centre over x in [4, 56] and y in [lowestY, 36], length in [2, 16], any
// direction.
BeamLine randomBeam(std::mt19937& random, float lowestY) {
    // One draw per statement: the order of a call's arguments is the compiler's choice.
    const float x = uniform(random, 4.0f, 56.0f);
    const float y = uniform(random, lowestY, 36.0f);
    const Vec2 centre(x, y);
    const float length = uniform(random, 2.0f, 16.0f);
    const float angle = uniform(random, 0.0f, kTwoPi);
    const Vec2 half(0.5f * length * std::cos(angle), 0.5f * length * std::sin(angle));
    return BeamLine{centre - half, centre + half};
}

} // namespace

void dropBeams(Scene& scene, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int made = 0; made < count;) {
        const BeamLine beam = randomBeam(random, 8.0f);
        // A beam drawn into the ground would be pushed out, not dropped: draw it again.
        if (isClearOfGround(beamOutline(beam.start, beam.end))) {
            scene.addBeam(beam.start, beam.end);
            ++made;
        }
    }
}

void dropBeamsPartlyInTheGround(Scene& scene, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int made = 0; made < count;) {
        const BeamLine beam = randomBeam(random, 6.0f);
        // Both ends inside the level's box, a unit from its sides.
        bool inTheBox = true;
        for (const Vec2& end : {beam.start, beam.end}) {
            inTheBox = inTheBox && end.x > 1.0f && end.x < 59.0f && end.y > 1.0f && end.y < 39.0f;
        }
        if (inTheBox) {
            scene.addBeam(beam.start, beam.end);
            ++made;
        }
    }
}

void dropMachines(Scene& scene, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const float x = uniform(random, 6.0f, 46.0f);
        const float y = uniform(random, 12.0f, 26.0f);
        const Vec2 corner(x, y);
        const float length = uniform(random, 3.0f, 8.0f);
        const float rise = uniform(random, -3.0f, 3.0f);
        // A lying beam and a second one above it, joined near their right ends.
        Physics::Body* a = scene.addBeam(corner, corner + Vec2(length, rise));
        Physics::Body* b =
            scene.addBeam(corner + Vec2(1.0f, 5.0f), corner + Vec2(length, 5.0f - rise));
        scene.addSpring(a, a->toWorld(Vec2(0.4f * length, 0.0f)), b,
                        b->toWorld(Vec2(0.4f * length, 0.0f)));
        if (i % 2 == 0) {
            scene.addEngine(a, a->mCurrent.position);
        }
    }
}

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 3;
constexpr int kSpace = 32;
constexpr int kB = 98;
constexpr int kG = 103;

struct SessionWriter {
    std::vector<PlayerEvent> events;

    void move(Vec2 at) { events.push_back({PlayerEvent::kMove, 0, at, 0.0f}); }
    void press(int button, Vec2 at) { events.push_back({PlayerEvent::kPress, button, at, 0.0f}); }
    void release(int button, Vec2 at) {
        events.push_back({PlayerEvent::kRelease, button, at, 0.0f});
    }
    void key(int key) { events.push_back({PlayerEvent::kKey, key, Vec2(), 0.0f}); }
    void frame(float dt) { events.push_back({PlayerEvent::kFrame, 0, Vec2(), dt}); }
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            frame(dt);
        }
    }
    void draw(int button, Vec2 from, Vec2 to) {
        move(from);
        press(button, from);
        move(to);
        release(button, to);
    }
    void keyAt(int k, Vec2 at) {
        move(at);
        key(k);
    }
};

} // namespace

std::vector<PlayerEvent> ordinarySession() {
    SessionWriter s;
    // The machine: a long beam, a tilted one above it tied to it by a spring, a short one on top;
    // an engine on the first and on the last.
    s.draw(kLeft, {4, 12}, {16, 12});
    s.draw(kLeft, {5, 18}, {14, 20});
    s.draw(kLeft, {9, 25}, {15, 25});
    s.draw(kRight, {10, 12}, {10, 19});
    s.keyAt(kB, {7, 12});
    s.keyAt(kB, {13, 25});
    s.frames(10, kFrameTime); // paused frames

    // Grab the short beam and pull it up and to the right while the run goes on.
    s.move({11, 25});
    s.press(kLeft, {11, 25});
    s.move({17, 28});
    s.key(kSpace);
    s.frames(120, kFrameTime);
    const float uneven[] = {0.016f, 0.017f, 0.025f, 0.012f, 0.02f, 0.021f, 0.008f, 0.018f};
    for (int round = 0; round < 12; ++round) {
        for (float dt : uneven) {
            s.frame(dt);
        }
    }
    s.move({25, 20}); // the pointer leaves the zone; the drag goes on
    s.frames(60, kFrameTime);

    // Pause, end the drag inside the zone, add a beam, run on with gravity off for a while.
    s.key(kSpace);
    s.move({10, 28});
    s.release(kLeft, {10, 28});
    s.draw(kLeft, {3, 27}, {8, 22});
    s.keyAt(kG, {6, 28});
    s.key(kSpace);
    s.frames(30, kFrameTime);
    s.key(kSpace);
    s.keyAt(kG, {6, 28});
    s.key(kSpace);
    s.frames(90, kFrameTime);
    for (int round = 0; round < 6; ++round) {
        for (float dt : uneven) {
            s.frame(dt);
        }
    }
    return s.events;
}

void sinkRow(Scene& scene, int count, const std::vector<int>& deep) {
    constexpr float kFloorTop = 5.0f;
    constexpr float kShallow = 0.2f; // below the floor's top, of a sunk beam's lower corners
    constexpr float kDeep = 1.5f;
    constexpr float kLength = 2.0f;
    for (int i = 0; i < count; ++i) {
        const bool isDeep = std::find(deep.begin(), deep.end(), i) != deep.end();
        const float x = 4.0f + 0.25f * static_cast<float>(i % 24); // clear of the walls and ramp
        float y = kFloorTop + 10.0f + static_cast<float>(i % 3);   // in the air
        if (isDeep) {
            y = kFloorTop + 0.5f * kBeamWidth - kDeep;
        } else if (i % 2 == 0) {
            y = kFloorTop + 0.5f * kBeamWidth - kShallow;
        }
        Physics::Body* beam = scene.addBeam(Vec2(x, y), Vec2(x + kLength, y));
        if (!isDeep && i % 2 == 0) {
            beam->mCurrent.momentum = Vec2(0.5f, -3.0f);
            beam->mPrevious = beam->mCurrent;
        }
    }
}

} // namespace Scenes
