// The program's options (--score, --link, --level, --help), added to a game that had none:
// the plain fulcrix, with no arguments, never comes here.
//
// --score runs a machine file (or a link's machine) without a window, without SDL and without a
// display: the game's own update in steps of exactly 1/60 s from the machine's start, until the
// goal test passes or 120 s of game time have gone. The physics gives the same bits on every
// compiler and thread count, so a file gives the same score and time on every computer.
#pragma once

#include "game/LevelMap.h"
#include "game/Machine.h"

#include <cstdint>
#include <functional>
#include <iosfwd>

class PhysicsSystem;

// What a run of a machine came to.
struct ScoreRun {
    bool reached = false;     // the goal test passed within the time
    float time = 0.0f;        // the game time then (mTime), seconds
    float score = 0.0f;       // score(weight, cost), as the banner computes it
    std::uint64_t digest = 0; // machineDigest of the beams when the run ended (game/Digest.h)
};

// The game time --score gives a machine, seconds, and its step.
constexpr float kScoreTimeLimit = 120.0f;
constexpr int kScoreFramesPerSecond = 60;

// Runs the machine from its start in a game of its own, as the running game would with frames of
// exactly 1/60 s: Space, then update after update until the goal test passes or 120 s have gone.
// configureWorld, if given, sets up the game's world first (tests: its threads). The machine must
// pass checkMachine. Writes no file.
ScoreRun runMachine(const Machine& machine,
                    const std::function<void(PhysicsSystem&)>& configureWorld = {});
// The same in the given level, whatever level the machine names.
ScoreRun runMachine(const Machine& machine, const LevelMap& level,
                    const std::function<void(PhysicsSystem&)>& configureWorld = {});
// Prints a run as --score does; gives the status: 0 reached, 1 not.
int printRun(const ScoreRun& run, std::ostream& out);

// The options after the program name (argc > 1). --help prints the usage and the keys on out,
// status 0. --score SOURCE [--digest] prints "Score: S" and "Time: T" (status 0), or "Goal not
// reached in 120 s" (status 1), on out, then "Digest: H" when asked; SOURCE is a machine file, a
// link's fragment or a whole link (game/MachineLink.h); a bad one is one line on err, status 2.
// SOURCE [--digest] alone, its first argument not starting with "-", is the same as --score.
// --score plays the machine in the level it names, from the game's levels folder (beside the
// program, or the installed game's). --link FILE prints the fragment of a link to the file's
// machine, one line beginning with "#". --level LEVELFILE plays that level in the window, keeping
// nothing but the log, or with --score SOURCE runs the machine in it; a bad level file is one line
// on err, status 2. Anything else is one line on err naming the option and pointing to --help,
// status 2. Opens no window and writes no file, log.txt included.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
