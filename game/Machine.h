// A machine as the game keeps it when the simulation starts, so that R can rebuild it: every
// beam's exact state, every spring and engine with everything that defines it, in the order the
// world applies them, and the weight and cost.
//
// Plain data. Fulcrix::machineNow takes it from the game, Fulcrix::buildMachine rebuilds it, and
// game/MachineFile reads and writes it as text (the format is in doc/machine-file.md).
#pragma once

#include "physics/Body.h"
#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cstddef>
#include <vector>

struct MachineBeam {
    float mass = 0.0f;
    // Position, angle, momentum and angular momentum: the state the world's step starts from.
    Physics::BodyState state;
    // The outline in the beam's own frame, as the body holds it (not re-centred).
    Polygon outline;
};

struct MachineSpring {
    std::size_t beamA = 0; // indices into Machine::beams
    std::size_t beamB = 0;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float restLength = 0.0f;
    Vec2 anchorA; // in beam A's frame
    Vec2 anchorB; // in beam B's frame
};

struct MachineEngine {
    std::size_t beam = 0; // index into Machine::beams
    Vec2 axle;            // in the beam's frame
    float driveTorque = 0.0f;
    float maxSpeed = 0.0f;
    bool enabled = true;
};

struct Machine {
    enum class Motor : unsigned char { kSpring, kEngine };

    float weight = 0.0f;
    float cost = 0.0f;
    std::vector<MachineBeam> beams;     // in creation order, the world's order
    std::vector<MachineSpring> springs; // in creation order
    std::vector<MachineEngine> engines; // in creation order
    // The springs and engines in the order the world applies them (the order they were made):
    // the n-th kSpring is springs[n], the n-th kEngine engines[n]. The order of the forces that
    // two elements add to one beam decides the last bits of the sum.
    std::vector<Motor> motors;
    // The number of the level the machine was built in (LevelMap::number).
    int level = 1;
};

// The limits of a machine file and of a machine that the game writes to one. A machine above them
// is still kept in memory for R, but not written.
namespace MachineLimits {
constexpr std::size_t kMaxFileBytes = 8u << 20; // 8 MiB
constexpr std::size_t kMaxBeams = 10000;
constexpr std::size_t kMaxSprings = 10000;
constexpr std::size_t kMaxEngines = 10000;
constexpr std::size_t kCorners = 4; // every beam is a rectangle of four corners
} // namespace MachineLimits
