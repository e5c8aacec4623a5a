#include "game/CommandLine.h"

#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelFile.h"
#include "game/MachineFile.h"
#include "game/Score.h"
#include "kernel/Logger.h"
#include "kernel/SDLKernel.h"
#include "physics/PhysicsSystem.h"
#include "render/HudText.h"

#include <climits>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: fulcrix              play, in the working directory (config.cfg, the images,\n"
    "                            font.ttf; writes log.txt and machine.txt there)\n"
    "       fulcrix --score FILE run the machine kept in FILE (a machine.txt) without a window\n"
    "                            and print its score and time\n"
    "       fulcrix --level LEVELFILE [--score FILE]\n"
    "                            play a level file of one's own, in the window or with --score\n"
    "       fulcrix --help       print this text\n"
    "\n"
    "--score runs the machine from its start with gravity on, in steps of exactly 1/60 s, until\n"
    "every beam lies in the red goal zone or 120 s of game time have gone. It prints\n"
    "\"Score: S\" and \"Time: T\" and exits with 0, or prints \"Goal not reached in 120 s\" and\n"
    "exits with 1; a file it cannot read is one line on standard error and exit status 2. The\n"
    "same file gives the same score and time on every computer.\n"
    "\n"
    "Keys while playing (building works while the simulation is paused, with the pointer in the\n"
    "blue zone):\n"
    "  left button   on empty space: draw a beam; on a beam: pull it while the simulation runs\n"
    "  right button  from one beam to another: attach a spring\n"
    "  B             place an engine on the beam under the pointer\n"
    "  Delete        remove the beam under the pointer, unless something is attached to it\n"
    "  G             switch gravity off and on\n"
    "  Space         start and stop the simulation\n"
    "  R             rewind to the machine as it was when the simulation last started (kept in\n"
    "                machine.txt, so R also brings back the last session's machine)\n"
    "  Return        clear the machine\n"
    "  PageDown/Up   the next or the previous level (while building)\n"
    "  Ctrl+Z        undo the last building step; Ctrl+Y or Ctrl+Shift+Z redo it\n"
    "  Escape        quit\n";

} // namespace

int printRun(const ScoreRun& run, std::ostream& out) {
    if (!run.reached) {
        out << "Goal not reached in " << int(kScoreTimeLimit) << " s\n";
        return 1;
    }
    // As the score banner and the time line write them.
    out << "Score: " << formatScore(run.score) << "\n";
    out << "Time: " << formatNumber(run.time) << "\n";
    return 0;
}

ScoreRun runMachine(const Machine& machine,
                    const std::function<void(PhysicsSystem&)>& configureWorld) {
    return runMachine(machine, designedLevel(), configureWorld);
}

ScoreRun runMachine(const Machine& machine, const LevelMap& level,
                    const std::function<void(PhysicsSystem&)>& configureWorld) {
    Fulcrix game;
    game.mLevels = {level};
    game.mMachineFile.clear(); // keep the machine in memory only: write no file
    if (configureWorld) {
        configureWorld(*game.mPhysics);
    }
    game.createLevel();         // what init does apart from the presentation
    game.buildMachine(machine); // a new game: gravity on

    // Space, then frames of 1/60 s. The goal test comes first in every update, so the update
    // after n steps tests the machine at n/60 s: the last one tested is the one at 120 s.
    game.keyDown(nullptr, Key::kSpace);
    const float frame = 1.0f / float(kScoreFramesPerSecond);
    const int frames = int(kScoreTimeLimit) * kScoreFramesPerSecond;
    for (int steps = 0; steps <= frames; ++steps) {
        game.update(nullptr, frame);
        if (game.mFinished) {
            return ScoreRun{true, game.mTime, score(game.mWeight, game.mCost)};
        }
    }
    return ScoreRun{false, game.mTime, 0.0f};
}

namespace {

// The game's levels folder for the command line: beside the program (the build's run directory),
// or in the installed game's data.
std::string programLevelsFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return kLevelsFolderName;
    }
    std::string dir(path, static_cast<std::size_t>(length));
    dir = dir.substr(0, dir.find_last_of('/'));
    const std::string beside = dir + "/" + kLevelsFolderName;
    if (access(beside.c_str(), R_OK) == 0) {
        return beside;
    }
    return dir + "/" FULCRIX_PROGRAM_TO_DATA "/" + kLevelsFolderName;
}

// The level a machine names, from the game's levels; false with err written when it is not there.
bool levelOfMachine(const std::string& path, const Machine& machine, LevelMap& level,
                    std::ostream& err) {
    if (machine.level == 1) {
        level = designedLevel(); // the first level file is the designed level, exactly
        return true;
    }
    for (LevelMap& known : loadLevelFolder(programLevelsFolder())) {
        if (known.number == machine.level && machine.level > 0) {
            level = std::move(known);
            return true;
        }
    }
    MachineError error;
    error.what = "level " + std::to_string(machine.level) + " is not there";
    err << "fulcrix: " << describeMachineError(path, error) << "\n";
    return false;
}

// fulcrix --level LEVELFILE [--score FILE].
int runLevelOption(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const bool score = argc == 5 && std::string(argv[3]) == "--score";
    if (argc != 3 && !score) {
        err << "fulcrix: --level takes one LEVELFILE, then --score FILE or nothing\n";
        return 2;
    }
    if (score) {
        Logger::writeNothing(); // as --score alone
    }
    LevelMap level;
    MachineError error;
    if (!readLevelFile(argv[2], level, error)) {
        err << "fulcrix: " << describeMachineError(argv[2], error) << "\n";
        return 2;
    }
    if (!score) {
        Fulcrix& game = Fulcrix::instance();
        game.playOwnLevel(std::move(level));
        SDLKernel* kernel = new SDLKernel(&game);
        kernel->run();
        delete kernel;
        return 0;
    }
    Machine machine;
    if (!readMachineFile(argv[4], machine, error)) {
        err << "fulcrix: " << describeMachineError(argv[4], error) << "\n";
        return 2;
    }
    return printRun(runMachine(machine, level), out);
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--level") {
        return runLevelOption(argc, argv, out, err);
    }
    if ((option == "--help" || option == "-h") && argc == 2) {
        out << kUsage;
        return 0;
    }
    if (option != "--score" || argc != 3) {
        if (option == "--score") {
            err << "fulcrix: --score takes one FILE\n";
        } else if (option == "--help" || option == "-h") {
            err << "fulcrix: " << option << " takes nothing after it\n";
        } else {
            err << "fulcrix: unknown option " << option << "\n";
        }
        err << kUsage;
        return 2;
    }

    // No log.txt: the command may run in a player's run directory, beside the game's own log.
    Logger::writeNothing();
    const std::string path = argv[2];
    Machine machine;
    MachineError error;
    if (!readMachineFile(path, machine, error)) {
        err << "fulcrix: " << describeMachineError(path, error) << "\n";
        return 2;
    }
    LevelMap level;
    if (!levelOfMachine(path, machine, level, err)) {
        return 2;
    }
    return printRun(runMachine(machine, level), out);
}
