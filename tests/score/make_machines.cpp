// Writes random machines, built with the game's own operations, as machine files: the score
// comparison of the native program and its WebAssembly build under node runs them
// (tests/score/compare-scores).
//
// Each machine has 1 to 12 beams of any length and angle, anywhere in the level (some over the
// goal zone, so that runs finish and score), then springs and engines on random beams, as the
// tools make them; about half of the beams start moving and spinning, which turns the angles
// through many turns and reaches the maths of the step from many states.
// Usage: make_machines COUNT DIRECTORY [SEED]
#include "game/Fulcrix.h"
#include "game/MachineFile.h"
#include "kernel/Logger.h"
#include "physics/Body.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

namespace {

constexpr int kMaxBeams = 12;
constexpr int kMaxMotors = 6;
constexpr float kMaxSpeed = 20.0f;      // world units a second, each way
constexpr float kMaxSpin = 40.0f;       // radians a second, each way
constexpr float kLowest = 6.0f;         // above the floor, world units
constexpr float kHighest = 55.0f;       // below the ceiling
constexpr float kMaxBeamLength = 16.0f; // world units

float uniform(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

Physics::Body* anyBeam(Fulcrix& game, std::mt19937& random) {
    auto beam = game.mBeams.begin();
    std::advance(beam,
                 std::uniform_int_distribution<std::size_t>(0, game.mBeams.size() - 1)(random));
    return *beam;
}

Vec2 pointOn(const Physics::Body* beam, std::mt19937& random) {
    const Polygon& shape = *beam->mShape;
    const float s = uniform(random, 0.0f, 1.0f);
    return beam->toWorld(shape[0] * s + shape[2] * (1.0f - s));
}

Machine randomMachine(std::mt19937& random) {
    Fulcrix game;
    game.mMachineFile.clear();
    game.createLevel();
    const int beams = std::uniform_int_distribution<int>(1, kMaxBeams)(random);
    const bool overGoal = random() % 3 == 0;
    for (int i = 0; i < beams; ++i) {
        const Vec2 start(overGoal ? uniform(random, 42.0f, 56.0f) : uniform(random, 3.0f, 57.0f),
                         uniform(random, kLowest, kHighest));
        const float length = uniform(random, Fulcrix::kMinBeamLength, kMaxBeamLength);
        const float angle = uniform(random, -3.2f, 3.2f);
        game.createBeam(start, start + Vec2(length * std::cos(angle), length * std::sin(angle)));
    }
    if (game.mBeams.empty()) {
        return game.machineNow();
    }
    const int motors = std::uniform_int_distribution<int>(0, kMaxMotors)(random);
    for (int i = 0; i < motors; ++i) {
        Physics::Body* beam = anyBeam(game, random);
        if (random() % 2 == 0) {
            game.mMouse = pointOn(beam, random);
            game.placeEngine(beam);
        } else {
            Physics::Body* other = anyBeam(game, random);
            if (other == beam) {
                continue;
            }
            game.mSpringBody = beam;
            game.mSpringAnchor = beam->toLocal(pointOn(beam, random));
            game.mMouse = pointOn(other, random);
            game.attachSpring(other);
        }
    }
    for (Physics::Body* beam : game.mBeams) {
        if (random() % 2 == 0) {
            beam->mCurrent.momentum = Vec2(uniform(random, -kMaxSpeed, kMaxSpeed),
                                           uniform(random, -kMaxSpeed, kMaxSpeed)) *
                                      beam->mMass;
            beam->mCurrent.angularMomentum = uniform(random, -kMaxSpin, kMaxSpin) * beam->mInertia;
            beam->mPrevious = beam->mCurrent;
        }
    }
    return game.machineNow();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_machines COUNT DIRECTORY [SEED]\n");
        return 2;
    }
    Logger::writeNothing();
    const int count = std::atoi(argv[1]);
    const std::string directory = argv[2];
    std::mt19937 random(argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10))
                                 : 1u);
    for (int i = 0; i < count; ++i) {
        const Machine machine = randomMachine(random);
        char name[32];
        std::snprintf(name, sizeof name, "/random-%04d.txt", i);
        std::string reason;
        if (!writeMachineFile(directory + name, machine, reason)) {
            std::fprintf(stderr, "make_machines: %s%s: %s\n", directory.c_str(), name,
                         reason.c_str());
            return 1;
        }
    }
    return 0;
}
