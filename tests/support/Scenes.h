// Physics scenes shared by the physics tests and the physics benchmark: the level's ground, beams,
// springs and engines made exactly the way the game makes them, and seeded piles of them.
//
// A Scene owns its world and every object in it; the objects live as long as the scene.
#pragma once

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Scenes {

// Width of every beam, world units.
constexpr float kBeamWidth = 2.0f;
// The game's springs and engines.
constexpr float kSpringStiffness = 900.0f;
constexpr float kSpringDamping = 4.0f;
constexpr float kDriveTorquePerMass = -50.0f;
constexpr float kEngineMaxSpeed = 3.1415927f;
// The frame of the scene runs: 60 steps per simulated second.
constexpr float kFrameTime = 1.0f / 60.0f;

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The level's five ground pieces, in the game's order, and its enclosure, after the pieces the
    // ground has already.
    void addGround();
    // A ground piece of the scene's own, counter-clockwise in world units, after the others.
    void addStaticPiece(const Polygon& outline);
    // A beam from start to end, as the game draws one: a clockwise rectangle kBeamWidth wide
    // around the segment, mass = length, placed by setShape.
    Physics::Body* addBeam(const Vec2& start, const Vec2& end);
    // A relaxed spring between two world points on two bodies.
    Physics::Spring* addSpring(Physics::Body* a, const Vec2& worldA, Physics::Body* b,
                               const Vec2& worldB);
    // An engine at a world point of a body, switched on once it is in the world.
    Spinner* addEngine(Physics::Body* body, const Vec2& worldPoint);

    void run(int steps, float dt = kFrameTime);
    // Steps on this many threads however few the bodies, taking bodiesPerChunk of them at a time.
    void useThreads(std::size_t threads, std::size_t bodiesPerChunk);

    PhysicsSystem world;
    std::vector<Physics::Body*> beams; // in creation order

private:
    std::vector<std::unique_ptr<Polygon>> mPolygons;
    std::vector<Polygon> mPieces;                 // of the world's ground
    std::optional<Physics::Enclosure> mEnclosure; // of the world's ground
    std::vector<std::unique_ptr<Physics::Body>> mBodies;
    std::vector<std::unique_ptr<Physics::Motor>> mMotors;
};

// The benchmark's pile: count beams of random direction, length in [2, 16] and centres spread over
// x in [4, 56] and y in [8, 36], the same for the same seed.
void dropBeams(Scene& scene, int count, std::uint32_t seed);

// count beams like dropBeams', but wherever they fall within the level's box, a unit from its
// sides: some start partly inside the ground (the floor, the ramp, a wall, the ceiling).
void dropBeamsPartlyInTheGround(Scene& scene, int count, std::uint32_t seed);

// count small machines spread over the level: pairs of beams joined by a spring, every other one
// with an engine on its first beam; the same for the same seed.
void dropMachines(Scene& scene, int count, std::uint32_t seed);

// A beam from start to end, world units.
struct BeamLine {
    Vec2 start;
    Vec2 end;
};

// A beam 8 long standing upright over the ramp's peak: it lands on the peak. Before the ground
// acted as one solid it was pushed into the ground below the ramp, between the floor and the
// ramp's buried bottom edge, where deep corrections ended step after step.
constexpr BeamLine kUprightOverRampPeak{{49, 16}, {49, 24}};

// One thing a player does to the game, or one frame: pointer motion, a press or release of a
// button (SDL's numbers: 1 left, 3 right), a key (SDL's symbols), or an update of dt seconds.
// Points are world units; a test turns them into the pixels of its window.
struct PlayerEvent {
    enum Kind { kMove, kPress, kRelease, kKey, kFrame };
    Kind kind;
    int code; // button or key
    Vec2 at;  // pointer, world units
    float dt; // frame time, seconds
};

// An ordinary session through the game's input operations: three beams drawn, a spring, two
// engines, a drag carried into the run, about six seconds at 60 frames per second and at uneven
// ordinary frame times (8 to 25 ms), a pause, the drag ended, a fourth beam, and a last run with
// gravity switched off and on again. Every beam is drawn clear of the ground.
std::vector<PlayerEvent> ordinarySession();

// count short beams in a row over the floor, in list order: every other one sunk a little into the
// floor's top and moving down (its pass pushes it out and answers with an impulse), the others in
// the air; except the beams at the places listed in deep, sunk more than a unit (their pass ends
// the step).
void sinkRow(Scene& scene, int count, const std::vector<int>& deep);

// The sub-step table: machines made with the game's own tools (beams, springs between world
// points on two beams, engines at world points), then set moving, and run in frames of one
// length. Springs are made relaxed; a beam's shift, applied after the springs are made, stretches
// them.
struct MachineSpring {
    int a; // beam, by creation order
    Vec2 atA;
    int b;
    Vec2 atB;
};
struct MachineEngine {
    int beam;
    Vec2 at;
};
struct BeamStart {
    Vec2 velocity; // world units per second
    float spin;    // radians per second, counter-clockwise
    Vec2 shift;    // moved by this after the springs are made
};
struct FrameCase {
    FrameCase(std::string what_, float frame_, int frames_)
        : what(std::move(what_)), frame(frame_), frames(frames_) {}

    std::string what;
    float frame; // seconds
    int frames;
    std::vector<BeamLine> beams;
    std::vector<MachineSpring> springs;
    std::vector<MachineEngine> engines;
    std::vector<BeamStart> starts; // by beam; beams past its end start at rest
    bool gravity = true;
    int grabbed = -1; // the beam the player pulls, or -1
    Vec2 grab;        // where, in world units, before any shift
    Vec2 pointer;     // where the pointer pulls it to

    FrameCase& beam(const Vec2& start, const Vec2& end);
    FrameCase& spring(int a, const Vec2& atA, int b, const Vec2& atB);
    FrameCase& engine(int onBeam, const Vec2& at);
    FrameCase& moving(int onBeam, const Vec2& velocity, float spin = 0.0f);
    FrameCase& shifted(int onBeam, const Vec2& by);
    FrameCase& withoutGravity();
    FrameCase& pulled(int onBeam, const Vec2& at, const Vec2& to);
};

// Light and heavy beams on springs, engines, the player's pull, fast spins and hard contacts with
// the ground, in long frames and at 60 frames a second: each case something that moves far in a
// frame, or a spring stiff for its beam.
std::vector<FrameCase> subStepCases();

// A very short beam hung from a heavier beam by a spring anchored at the short beam's edge, at 60
// frames a second: a spring's time scale sqrt(m / k) for the short beam's length (0.01 to 1).
FrameCase shortBeamOnASpring(float length);

} // namespace Scenes
