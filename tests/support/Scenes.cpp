/*
 * Builds physics scenes the way the game builds them. A Scene owns the polygons, bodies and motors
 * it hands to its PhysicsSystem, and it rebuilds the world's ground from its own piece list
 * whenever a piece is added. The seeded generators draw from one mt19937 through uniform, so a
 * seed gives the same draws whatever standard library is used. ordinarySession writes player
 * events through SessionWriter, and sinkRow places beams at fixed depths in the floor. FrameCase's
 * chained builders collect beams, springs, engines and starting motions, indexed by beam, for the
 * table that subStepCases and shortBeamOnASpring fill.
 */
#include "support/Scenes.h"

#include "physics/ThreadTuning.h"
#include "support/DesignedLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace Scenes {

namespace {

// Uniform in [low, high] from the generator's top 24 bits, so the scene does not depend on the
// standard library's distributions.
float uniform(std::mt19937& random, float low, float high) {
    // random() yields 32 bits, and shifting by 8 keeps the top 24, 0 to 16777215, which a float
    // holds exactly. So unit spans [0, 1] with both ends reachable: 16777215 gives unit 1 and
    // returns high.
    const float unit = static_cast<float>(random() >> 8) / 16777215.0f;
    return low + (high - low) * unit;
}

constexpr float kTwoPi = 6.2831853f;

// The corners of the beam the game makes from start to end, in world coordinates.
Polygon beamOutline(const Vec2& start, const Vec2& end) {
    const Vec2 d = end - start;
    // n is d turned a quarter counter-clockwise. Example: start (0, 0) and end (4, 0) give n (0,
    // 1) after scaling, h (0, 1), and corners (0, -1), (0, 1), (4, 1), (4, -1), in clockwise
    // order.
    Vec2 n(-d.y, d.x);
    const float len = n.length();
    // A zero-length beam leaves n at zero, so all four corners fall on start instead of dividing
    // by zero.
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
        // The bounds are strict: a corner exactly on x = 2 or y = 5 counts as outside.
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
        // A ground corner can poke into a beam whose own corners all lie outside the ground, so
        // this loop catches what the loop above misses.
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
    const Physics::Ground level = Level::ground();
    // The level's pieces are appended after any added earlier by addStaticPiece, and the enclosure
    // is replaced. The world's ground is then rebuilt from the whole list.
    mPieces.insert(mPieces.end(), level.pieces().begin(), level.pieces().end());
    mEnclosure = level.enclosure();
    world.setGround(Physics::Ground(mPieces, mEnclosure));
}

void Scene::addStaticPiece(const Polygon& outline) {
    // Keeps whatever enclosure addGround last set, or none if it was never called, and rebuilds
    // the ground with the new piece last.
    mPieces.push_back(outline);
    world.setGround(Physics::Ground(mPieces, mEnclosure));
}

Physics::Body* Scene::addBeam(const Vec2& start, const Vec2& end) {
    // The polygon is held through unique_ptr so its address stays fixed as mPolygons grows. The
    // body keeps only the raw pointer passed to setShape, which lives as long as the scene.
    mPolygons.push_back(std::make_unique<Polygon>(beamOutline(start, end)));
    mBodies.push_back(std::make_unique<Physics::Body>());
    Physics::Body* body = mBodies.back().get();
    // Mass equals length: (4, 12) to (16, 12) gives a mass of 12.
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
    // The rest length is the current distance between the two world points, so the spring starts
    // relaxed. A FrameCase shift applied afterwards is what stretches it.
    spring->mRestLength = (a->toWorld(spring->mAnchorA) - worldB).length();
    Physics::Spring* result = spring.get();
    // The scene keeps ownership; the world gets only the raw pointer.
    mMotors.push_back(std::move(spring));
    world.addMotor(result);
    return result;
}

Spinner* Scene::addEngine(Physics::Body* body, const Vec2& worldPoint) {
    auto engine = std::make_unique<Spinner>();
    engine->mBody = body;
    engine->mAxle = body->toLocal(worldPoint);
    // Torque scales with the body's mass: an 8-long beam gets 8 * -50 = -400.
    engine->mDriveTorque = body->mMass * kDriveTorquePerMass;
    engine->mMaxSpeed = kEngineMaxSpeed;
    Spinner* result = engine.get();
    mMotors.push_back(std::move(engine));
    world.addMotor(result);
    result->mEnabled = true;
    return result;
}

void Scene::run(int steps, float dt) {
    // Every step uses the same dt; no leftover time carries between steps.
    for (int i = 0; i < steps; ++i) {
        world.step(dt);
    }
}

void Scene::useThreads(std::size_t threads, std::size_t bodiesPerChunk) {
    world.setThreadCount(threads);
    // A minimum of 0 bodies makes the world use its threads even for a single beam.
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
    // half is half the segment at the given angle. With length 6 and angle 0 the beam runs from
    // centre - (3, 0) to centre + (3, 0). Only the centre is bounded, so an end can reach up to 8
    // beyond the centre's range.
    const Vec2 half(0.5f * length * std::cos(angle), 0.5f * length * std::sin(angle));
    return BeamLine{centre - half, centre + half};
}

} // namespace

void dropBeams(Scene& scene, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Rejected draws still use up four numbers, so the pile depends on the clearance test as well
    // as on the seed. The loop runs until count beams pass; count <= 0 makes none.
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
        // Centres may go down to 6 and no ground test is made, so beams can start inside the
        // floor, ramp, walls or ceiling.
        const BeamLine beam = randomBeam(random, 6.0f);
        // Both ends inside the level's box, a unit from its sides.
        bool inTheBox = true;
        // Only the two ends are tested. The outline's corners can lie up to half kBeamWidth, 1
        // unit, beyond the tested range.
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
        // There are always four draws per machine and no ground check. x at most 46 plus a length
        // of at most 8 keeps every right end within x 54.
        const float x = uniform(random, 6.0f, 46.0f);
        const float y = uniform(random, 12.0f, 26.0f);
        const Vec2 corner(x, y);
        const float length = uniform(random, 3.0f, 8.0f);
        const float rise = uniform(random, -3.0f, 3.0f);
        // A lying beam and a second one above it, joined near their right ends.
        Physics::Body* a = scene.addBeam(corner, corner + Vec2(length, rise));
        // b rises by -rise where a rises by rise, so the two tilt opposite ways. Example: length 5
        // and rise 1 give a from (x, y) to (x + 5, y + 1) and b from (x + 1, y + 5) to (x + 5, y +
        // 4).
        Physics::Body* b =
            scene.addBeam(corner + Vec2(1.0f, 5.0f), corner + Vec2(length, 5.0f - rise));
        // Both anchors are the same local point (0.4 * length, 0) of their bodies, taken to world
        // through toWorld. addSpring then makes the spring relaxed at their current distance.
        scene.addSpring(a, a->toWorld(Vec2(0.4f * length, 0.0f)), b,
                        b->toWorld(Vec2(0.4f * length, 0.0f)));
        // Machines 0, 2, 4 and so on get an engine at their first beam's position, so count 3
        // makes two engines.
        if (i % 2 == 0) {
            scene.addEngine(a, a->mCurrent.position);
        }
    }
}

namespace {

// SDL button numbers and key symbols, as PlayerEvent describes them.
constexpr int kLeft = 1;
constexpr int kRight = 3;
constexpr int kSpace = 32;
constexpr int kB = 98;
constexpr int kG = 103;

// Appends events in order; fields an event does not use get 0 or Vec2().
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
    // Move, press, move, release: the same order Hands::drag uses, so each press lands where the
    // pointer already is.
    void draw(int button, Vec2 from, Vec2 to) {
        move(from);
        press(button, from);
        move(to);
        release(button, to);
    }
    // Key events carry no point, so the move just before sets the pointer position the key acts
    // at.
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
    // The right-button drag makes the spring. (10, 12) lies on the first beam, and (10, 19) lies
    // on the tilted one, whose line passes y ≈ 19.1 at x = 10 and which is 2 wide.
    s.draw(kRight, {10, 12}, {10, 19});
    // Engines go at (7, 12) on the first beam and at (13, 25) on the short one.
    s.keyAt(kB, {7, 12});
    s.keyAt(kB, {13, 25});
    s.frames(10, kFrameTime); // paused frames

    // Grab the short beam and pull it up and to the right while the run goes on.
    s.move({11, 25});
    // The press at (11, 25) lands on the short beam, which spans x 9 to 15 at y 25. The button
    // stays down across the space that starts the run.
    s.press(kLeft, {11, 25});
    s.move({17, 28});
    s.key(kSpace);
    s.frames(120, kFrameTime);
    // The eight times sum to 0.137 s, so twelve rounds give 96 frames over 1.644 s.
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
    // The release happens while paused, at (10, 28).
    s.release(kLeft, {10, 28});
    s.draw(kLeft, {3, 27}, {8, 22});
    // G is pressed at (6, 28) with a space on either side, and 30 frames run between the two
    // presses. Gravity is off for those 30 frames and back on for the frames that follow.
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
    // With a floor top of 5 and a beam width of 2, a beam's lower corners sit at y - 1.
    constexpr float kFloorTop = 5.0f;
    constexpr float kShallow = 0.2f; // below the floor's top, of a sunk beam's lower corners
    constexpr float kDeep = 1.5f;
    constexpr float kLength = 2.0f;
    for (int i = 0; i < count; ++i) {
        // A listed index at or past count is ignored; a listed odd index is sunk deep too.
        const bool isDeep = std::find(deep.begin(), deep.end(), i) != deep.end();
        // x cycles through 24 places, 4 to 9.75 in steps of 0.25, so beams i and i + 24 start at
        // the same x.
        const float x = 4.0f + 0.25f * static_cast<float>(i % 24); // clear of the walls and ramp
        float y = kFloorTop + 10.0f + static_cast<float>(i % 3);   // in the air
        // Deep: y = 5 + 1 - 1.5 = 4.5, with lower corners at 3.5. Shallow, for even unlisted i: y
        // = 5.8, with lower corners 0.2 below 5. Odd unlisted beams hang at 15, 16 or 17.
        if (isDeep) {
            y = kFloorTop + 0.5f * kBeamWidth - kDeep;
        } else if (i % 2 == 0) {
            y = kFloorTop + 0.5f * kBeamWidth - kShallow;
        }
        Physics::Body* beam = scene.addBeam(Vec2(x, y), Vec2(x + kLength, y));
        if (!isDeep && i % 2 == 0) {
            // Only shallow beams get momentum (0.5, -3). Copying mCurrent into mPrevious makes the
            // previous state agree with it.
            beam->mCurrent.momentum = Vec2(0.5f, -3.0f);
            beam->mPrevious = beam->mCurrent;
        }
    }
}

} // namespace Scenes

namespace Scenes {

// Each builder returns *this, so calls chain on the temporary a case starts as. Beam indices given
// to spring, engine, moving, shifted and pulled follow creation order and are not checked here.
FrameCase& FrameCase::beam(const Vec2& start, const Vec2& end) {
    beams.push_back({start, end});
    return *this;
}
FrameCase& FrameCase::spring(int a, const Vec2& atA, int b, const Vec2& atB) {
    springs.push_back({a, atA, b, atB});
    return *this;
}
FrameCase& FrameCase::engine(int onBeam, const Vec2& at) {
    engines.push_back({onBeam, at});
    return *this;
}
FrameCase& FrameCase::moving(int onBeam, const Vec2& velocity, float spin) {
    // starts grows to cover onBeam but never shrinks; new entries are BeamStart{{}, 0, {}}. Only
    // velocity and spin are set, so a shift set earlier on the same beam is kept.
    starts.resize(std::max(starts.size(), std::size_t(onBeam) + 1), BeamStart{{}, 0.0f, {}});
    starts[std::size_t(onBeam)].velocity = velocity;
    starts[std::size_t(onBeam)].spin = spin;
    return *this;
}
FrameCase& FrameCase::shifted(int onBeam, const Vec2& by) {
    // Only the shift is set, so velocity and spin set earlier on the same beam are kept.
    starts.resize(std::max(starts.size(), std::size_t(onBeam) + 1), BeamStart{{}, 0.0f, {}});
    starts[std::size_t(onBeam)].shift = by;
    return *this;
}
FrameCase& FrameCase::withoutGravity() {
    gravity = false;
    return *this;
}
FrameCase& FrameCase::pulled(int onBeam, const Vec2& at, const Vec2& to) {
    // Only one beam can be pulled; a second call replaces the first.
    grabbed = onBeam;
    grab = at;
    pointer = to;
    return *this;
}

std::vector<FrameCase> subStepCases() {
    constexpr float kLong = 0.25f; // the longest frame the game simulates
    constexpr float kSlow = 0.1f;  // a slow frame of a large machine
    std::vector<FrameCase> cases;

    // Springs: the heavy beam (16 long) and the light one (1 long) of the review, joined by a
    // relaxed spring; a stretched spring; a light-heavy-light chain; machines dropped.
    const auto heavyAndLight = [](std::string what, float frame, int frames) {
        // The lambda returns by value from the builders' reference, so the case is copied out of
        // the temporary. Beam 0 is 16 long and beam 1 is 1 long, with a gap of 3 between them.
        return FrameCase{std::move(what), frame, frames}
            .beam({3, 25}, {19, 25})
            .beam({22, 25}, {23, 25});
    };
    // The anchors (18, 25) and (22.5, 25), the light beam's centre, are 4.5 apart, which becomes
    // the rest length.
    cases.push_back(heavyAndLight("a relaxed spring from a 16-long beam moving at 5 towards a "
                                  "1-long beam, 0.25 s",
                                  kLong, 6)
                        .spring(0, {18, 25}, 1, {22.5f, 25})
                        .moving(0, {5, 0}));
    cases.push_back(heavyAndLight("the same moving away from the light beam, 0.25 s", kLong, 6)
                        .spring(0, {18, 25}, 1, {22.5f, 25})
                        .moving(0, {-5, 0}));
    cases.push_back(heavyAndLight("the same towards it, 0.1 s frames", kSlow, 15)
                        .spring(0, {18, 25}, 1, {22.5f, 25})
                        .moving(0, {5, 0}));
    // (22.9, 25.9) lies inside the light beam's outline, 0.1 in from its corner at (23, 26).
    cases.push_back(
        heavyAndLight("the same, the spring at the light beam's corner, 0.1 s frames", kSlow, 15)
            .spring(0, {18, 25}, 1, {22.9f, 25.9f})
            .moving(0, {5, 0}));
    cases.push_back(
        heavyAndLight("a heavy beam at 20 units/s tearing at a light one, 0.1 s frames", kSlow, 10)
            .spring(0, {18, 25}, 1, {22.5f, 25})
            .moving(0, {-20, 0}));
    // The spring is made 4 long, between y 20 and y 24. Shifting beam 1 up by 3 afterwards
    // stretches it to 7.
    cases.push_back(FrameCase{"a spring stretched by 3 between two beams at rest, no gravity, "
                              "0.25 s",
                              kLong, 4}
                        .beam({4, 20}, {12, 20})
                        .beam({4, 24}, {12, 24})
                        .spring(0, {8, 20}, 1, {8, 24})
                        .shifted(1, {0, 3})
                        .withoutGravity());
    // The three beams are 1, 10 and 0.5 long.
    cases.push_back(FrameCase{"a light-heavy-light chain whipped upwards, 0.1 s frames", kSlow, 10}
                        .beam({4, 25}, {5, 25})
                        .beam({7, 25}, {17, 25})
                        .beam({19, 25}, {19.5f, 25})
                        .spring(0, {4.5f, 25}, 1, {8, 25})
                        .spring(1, {16, 25}, 2, {19.25f, 25.5f})
                        .moving(1, {0, 15}));
    // Beam 0 runs from (6, 14) to (14, 18), about 8.94 long. Its engine and spring anchor both sit
    // at the midpoint (10, 16).
    cases.push_back(FrameCase{"a machine of two beams, a spring and an engine dropped onto the "
                              "floor, 0.25 s",
                              kLong, 8}
                        .beam({6, 14}, {14, 18})
                        .beam({7, 21}, {13, 21})
                        .spring(0, {10, 16}, 1, {10, 21})
                        .engine(0, {10, 16})
                        .moving(0, {0, -10})
                        .moving(1, {0, -10}));
    cases.push_back(
        FrameCase{"two beams on a spring dropped corner first onto the ramp, 0.25 s", kLong, 6}
            .beam({30, 20}, {38, 24})
            .beam({31, 27}, {37, 27})
            .spring(0, {34, 22}, 1, {34, 27})
            .moving(0, {0, -15}, 1)
            .moving(1, {0, -15}));

    // Machines drawn into the floor: the contact pass ends three steps early, then pushes the
    // lower beam out in one go, squeezing the spring by as much.
    const auto drawnIn = [](std::string what, float frame, int frames) {
        // Beam 0's lower corners are at y 3.5, 1.5 below the floor's top at 5. The spring is 7.5
        // long.
        return FrameCase{std::move(what), frame, frames}
            .beam({6, 4.5f}, {12, 4.5f})
            .beam({6, 12}, {12, 12})
            .spring(0, {9, 4.5f}, 1, {9, 12});
    };
    cases.push_back(drawnIn("two beams on a spring, the lower drawn 1.5 into the floor, 60 frames "
                            "a second",
                            kFrameTime, 60));
    cases.push_back(drawnIn("the same in 0.25 s frames", kLong, 8));
    // The lower corners sit at y 3.1, 1.9 below the floor's top. The short beam spans y 8 to 10,
    // so (10, 9.5) lies inside it.
    cases.push_back(FrameCase{"a light beam on a spring to a beam drawn 1.9 into the floor, 0.1 s "
                              "frames",
                              kSlow, 10}
                        .beam({6, 4.1f}, {14, 4.1f})
                        .beam({9.5f, 9}, {10.5f, 9})
                        .spring(0, {10, 4.1f}, 1, {10, 9.5f}));

    // Engines.
    cases.push_back(
        FrameCase{"a 16-long beam spinning at 2.5 with its engine, no gravity, 0.25 s", kLong, 4}
            .beam({22, 25}, {38, 25})
            .engine(0, {30, 25})
            .moving(0, {0, 0}, -2.5f)
            .withoutGravity());
    // A 1-long beam gets a drive torque of only -50.
    cases.push_back(FrameCase{"an engine on a 1-long beam, 0.1 s frames", kSlow, 10}
                        .beam({30, 25}, {31, 25})
                        .engine(0, {30.5f, 25}));

    // The player's pull.
    cases.push_back(FrameCase{"a beam pulled hard across the level, 0.25 s", kLong, 8}
                        .beam({4, 20}, {10, 20})
                        .pulled(0, {7, 20}, {36, 34}));
    // The pointer target lies 29 across and 14 up from the grab point (7, 20), the beam's centre.
    cases.push_back(
        FrameCase{"a beam pulled hard across the level, 60 frames a second", kFrameTime, 90}
            .beam({4, 20}, {10, 20})
            .pulled(0, {7, 20}, {36, 34}));
    // (15.5, 20.9) is 0.5 in from the right end and 0.1 under the top edge.
    cases.push_back(FrameCase{"a long beam pulled by a corner, 0.25 s", kLong, 8}
                        .beam({4, 20}, {16, 20})
                        .pulled(0, {15.5f, 20.9f}, {30, 35}));
    cases.push_back(
        FrameCase{"a pulled beam with a light beam on a spring, 0.1 s frames", kSlow, 10}
            .beam({4, 20}, {10, 20})
            .beam({12, 20}, {12.5f, 20})
            .spring(0, {9.5f, 20}, 1, {12.25f, 20.5f})
            .pulled(0, {7, 20}, {40, 30}));

    // Spin alone.
    cases.push_back(
        FrameCase{"a 16-long beam spinning at 3 without an engine, no gravity, 0.25 s", kLong, 4}
            .beam({22, 25}, {38, 25})
            .moving(0, {0, 0}, 3)
            .withoutGravity());

    // Contacts. A beam resting on the floor, outside the goal, keeps a run going whose other beam
    // passes through the goal zone.
    const BeamLine resting{{4, 6}, {8, 6}};
    // A beam with resting's line has its lower edge at y 5, on the floor's top.
    cases.push_back(FrameCase{"a flat beam falling at 30 onto the ramp, 0.25 s", kLong, 4}
                        .beam({20, 14}, {28, 14})
                        .moving(0, {0, -30}));
    cases.push_back(FrameCase{"a tilted beam landing on a corner, 0.1 s frames", kSlow, 10}
                        .beam({6, 12}, {14, 16})
                        .moving(0, {3, -25}));
    cases.push_back(
        FrameCase{"an upright beam falling on its end, hardly sliding, 0.25 s", kLong, 4}
            .beam({10, 10}, {10, 20})
            .moving(0, {0.01f, -20}));
    // At 60 units/s in 0.1 s frames the beam moves 6 per frame, its own length.
    cases.push_back(FrameCase{"a beam thrown at the right wall, 0.1 s frames", kSlow, 5}
                        .beam({43.5f, 20}, {49.5f, 20})
                        .beam(resting.start, resting.end)
                        .moving(0, {60, 0}));
    cases.push_back(FrameCase{"a spinning beam thrown at the left wall, 0.1 s frames", kSlow, 5}
                        .beam({8, 20}, {14, 20})
                        .moving(0, {-50, 5}, 4));
    cases.push_back(FrameCase{"a beam thrown at the ceiling, 0.1 s frames", kSlow, 5}
                        .beam({20, 30}, {26, 30})
                        .moving(0, {5, 60}));
    cases.push_back(FrameCase{
        "a beam sliding fast along the floor into the ramp's foot, 0.1 s frames", kSlow, 5}
                        .beam({4, 6}, {10, 6})
                        .moving(0, {40, 0}));
    cases.push_back(
        FrameCase{"an upright beam over the ramp's peak, 60 frames a second", kFrameTime, 120}
            .beam(kUprightOverRampPeak.start, kUprightOverRampPeak.end)
            .beam(resting.start, resting.end));
    // At 60 frames a second, 80 units/s is about 1.33 units per step.
    cases.push_back(FrameCase{"a beam at 80 units/s, 60 frames a second", kFrameTime, 40}
                        .beam({20, 25}, {26, 25})
                        .moving(0, {80, -20}));

    // Springs stiff for their beam: very short beams at 60 frames a second.
    for (float length : {0.05f, 0.2f, 0.5f, 1.0f}) {
        // Each length becomes its own case, with its own name from shortBeamOnASpring.
        cases.push_back(shortBeamOnASpring(length));
    }
    return cases;
}

FrameCase shortBeamOnASpring(float length) {
    char what[96];
    // %g prints 0.05f as 0.05, because six significant digits drop the float's error. The longest
    // name fits well within 96 characters.
    std::snprintf(what, sizeof what, "a %g-long beam on a spring at its edge, 60 frames a second",
                  double(length));
    const float half = 0.5f * length;
    // The short beam is centred at x 16, and its anchor (16, 25.9) sits 0.1 under its top edge.
    // Beam 0's anchor (13.5, 25) is 0.5 in from its end, so the relaxed spring is sqrt(2.5² +
    // 0.9²) ≈ 2.66 long.
    return FrameCase{what, kFrameTime, 150}
        .beam({4, 25}, {14, 25})
        .beam({16 - half, 25}, {16 + half, 25})
        .spring(0, {13.5f, 25}, 1, {16, 25.9f});
}

} // namespace Scenes
