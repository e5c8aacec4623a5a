// The large machine of the frame benchmark, built with the game's own editing operations.
//
// Every beam is drawn as the left button would draw it, with both ends (the pointer's press and
// release) inside the blue build zone; every spring is attached as the right button attaches one,
// from a point on one beam to a point on another; every engine is placed as the B key places it,
// at a point on its beam. The game must be in Editing with its level made (after init), and the
// machine is the same for the same seed. World units throughout.
#pragma once

#include <cstdint>

class Fulcrix;

struct MachineSize {
    int beams;
    int springs;
    int engines;
};

// Builds the machine into game and returns what the game now holds (its list sizes).
MachineSize buildLargeMachine(Fulcrix& game, const MachineSize& size, std::uint32_t seed);
