// What the rewind tests share: a machine built through the game's input operations, the game's
// whole state as text (every float by its bits), a digest of frames, and machines made for a file.
#pragma once

#include "GameFixture.h"

#include "game/Machine.h"
#include "game/MachineFile.h"

#include <cstdint>
#include <string>

constexpr float kFrame = 1.0f / 60.0f;

// FNV-1a over the bits of every beam's state (current and previous), the time, the totals and the
// run's state, after each frame.
struct Digest {
    std::uint64_t hash = 14695981039346656037ull;
    bool withTime = true; // a resumed run's clock goes on, a rewound one's starts at 0
    void add(std::uint32_t bits);
    void add(float value);
    void add(const Vec2& v);
    void frame(const Fulcrix& game);
};

// frames updates of ordinary, uneven frame times (8 to 25 ms), each digested; the digest.
std::uint64_t runFrames(Fulcrix& game, int frames, bool withTime = true);
// Updates of 1/60 s until the run finishes (at most limit of them); how many it took, or -1.
int framesToFinish(Fulcrix& game, int limit, Digest* digest = nullptr);

// The machine and the run's state, every float by its bits, with beams referred to by their place
// in the list: everything a rebuilt machine must equal. The beams' every member (outline, mass,
// inverse mass and inertia, current and previous state, accumulators), every spring and engine
// in the world's order, weight and cost.
std::string machineText(const Fulcrix& game);
// machineText, and everything else the game holds: the objects' addresses, the level, the tools,
// the pointer, gravity, the world's lists and its count of early ends. Equal before and after an
// action that must change nothing.
std::string wholeGameText(const Fulcrix& game);

// The machine the rewind tests build with the tools, in Editing: three beams, a spring, two
// engines and a second spring (so that springs and engines alternate in the world's order), then
// ten paused frames. Nothing is dragged or drawn at the end.
void buildToolMachine(GameSession& t);

// A machine of two beams above the goal zone, an engine on the lower and a spring between them:
// it falls into the goal in about a second and a half. Made with the game's own operations, so its
// outlines and masses are the game's.
Machine fallingIntoGoal();
// One beam lying on the floor of the build zone: it never reaches the goal.
Machine restingOnTheFloor();
