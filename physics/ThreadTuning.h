// For tests and benchmarks only: how a world's step shares out its work among its threads, and
// whether it runs its crossing tests in SIMD lanes.
//
// The results of a step never depend on any of this; the game never includes it. Set it between
// steps, from the thread that steps the world.
#pragma once

#include "physics/PhysicsSystem.h"

#include <cstddef>

namespace Physics {

struct ThreadTuning {
    // The fewest bodies with which a step uses its threads (PhysicsSystem::kMinBodiesForThreads
    // at first); 0 to use them however few the bodies.
    static void setMinBodiesForThreads(PhysicsSystem& world, std::size_t bodies) {
        world.mMinBodiesForThreads = bodies;
    }
    // The bodies a thread takes from the list at a time, at least 1.
    static void setBodiesPerChunk(PhysicsSystem& world, std::size_t bodies) {
        world.mBodiesPerChunk = bodies > 0 ? bodies : 1;
    }
    // The threads take the chunks from the last to the first, so that the bodies after an early
    // end have run their passes and must be put back.
    static void setChunksFromTheBack(PhysicsSystem& world, bool on) {
        world.mChunksFromTheBack = on;
    }
    // Off, the contact pass turns the outlines and runs its crossing tests one vertex at a time
    // instead of in SIMD lanes: the scalar step, which the step in lanes must match bit for bit.
    static void setLanes(PhysicsSystem& world, bool on) { world.mLanes = on; }
};

} // namespace Physics
