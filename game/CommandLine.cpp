#include "game/CommandLine.h"

#include "game/Digest.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/MachineFile.h"
#include "game/MachineLink.h"
#include "game/Score.h"
#include "kernel/Logger.h"
#include "physics/PhysicsSystem.h"
#include "render/HudText.h"

#include <ostream>
#include <string>

namespace {

const char* const kUsage =
    "Usage: fulcrix                         play, in the working directory (config.cfg, the\n"
    "                                       images, font.ttf; writes log.txt and machine.txt)\n"
    "       fulcrix --score SOURCE [--digest] run the machine kept in SOURCE (a machine.txt, a\n"
    "                                       link or its fragment) without a window and print\n"
    "                                       its score and time\n"
    "       fulcrix --link FILE             print the fragment of a link to FILE's machine\n"
    "       fulcrix --help                  print this text\n"
    "\n"
    "--score runs the machine from its start with gravity on, in steps of exactly 1/60 s, until\n"
    "every beam lies in the red goal zone or 120 s of game time have gone. It prints\n"
    "\"Score: S\" and \"Time: T\" and exits with 0, or prints \"Goal not reached in 120 s\" and\n"
    "exits with 1; a file it cannot read is one line on standard error and exit status 2. The\n"
    "same file gives the same score and time on every computer. --digest adds \"Digest: H\",\n"
    "a hash of every beam's state at the end: the same bits give the same digest.\n"
    "\n"
    "--link prints \"#\" and the machine, compressed, as a link's fragment: the page of the\n"
    "game in the browser followed by it opens the machine; --score takes it too.\n"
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
    "  L             write the link's fragment of the machine last started to the log and the\n"
    "                terminal (in the browser: the whole link, on the clipboard and the page)\n"
    "  Return        clear the machine\n"
    "  Escape        quit\n";

} // namespace

ScoreRun runMachine(const Machine& machine,
                    const std::function<void(PhysicsSystem&)>& configureWorld) {
    Fulcrix game;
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
            return ScoreRun{true, game.mTime, score(game.mWeight, game.mCost),
                            machineDigest(game.mBeams)};
        }
    }
    return ScoreRun{false, game.mTime, 0.0f, machineDigest(game.mBeams)};
}

namespace {

// One line on err for a command line this program does not take.
int refuse(std::ostream& err, const std::string& what) {
    err << "fulcrix: " << what << "; see fulcrix --help\n";
    return 2;
}

// Reads the machine of a file, a link or a fragment; false after one line on err.
bool readSource(const std::string& source, Machine& machine, std::ostream& err) {
    MachineError error;
    if (!looksLikeLink(source)) {
        if (!readMachineFile(source, machine, error)) {
            err << "fulcrix: " << describeMachineError(source, error) << "\n";
            return false;
        }
        return true;
    }
    std::string text;
    std::string reason;
    if (!machineTextFromLink(source, text, reason)) {
        err << "fulcrix: " << reason << "\n";
        return false;
    }
    if (!readMachineText(text, machine, error)) {
        err << "fulcrix: " << describeMachineError("the link's machine", error) << "\n";
        return false;
    }
    return true;
}

int scoreCommand(const std::string& source, bool digest, std::ostream& out, std::ostream& err) {
    Machine machine;
    if (!readSource(source, machine, err)) {
        return 2;
    }
    const ScoreRun run = runMachine(machine);
    if (!run.reached) {
        out << "Goal not reached in " << int(kScoreTimeLimit) << " s\n";
    } else {
        // As the score banner and the time line write them.
        out << "Score: " << formatScore(run.score) << "\n";
        out << "Time: " << formatNumber(run.time) << "\n";
    }
    if (digest) {
        out << "Digest: " << digestText(run.digest) << "\n";
    }
    return run.reached ? 0 : 1;
}

int linkCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    Machine machine;
    MachineError error;
    if (!readMachineFile(path, machine, error)) {
        err << "fulcrix: " << describeMachineError(path, error) << "\n";
        return 2;
    }
    std::string fragment;
    std::string reason;
    if (!machineLinkFragment(writeMachineText(machine), fragment, reason)) {
        err << "fulcrix: " << reason << "\n";
        return 2;
    }
    out << fragment << "\n";
    return 0;
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const std::string option = argc > 1 ? argv[1] : "";
    // No log.txt: the command may run in a player's run directory, beside the game's own log.
    Logger::writeNothing();
    if (option == "--help" || option == "-h") {
        if (argc != 2) {
            return refuse(err, option + " takes nothing after it");
        }
        out << kUsage;
        return 0;
    }
    if (option == "--score") {
        const bool digest = argc == 4 && std::string(argv[3]) == "--digest";
        if (argc != 3 && !digest) {
            return refuse(err, "--score takes one FILE, link or fragment, and --digest");
        }
        return scoreCommand(argv[2], digest, out, err);
    }
    if (option == "--link") {
        if (argc != 3) {
            return refuse(err, "--link takes one FILE");
        }
        return linkCommand(argv[2], out, err);
    }
    return refuse(err, "unknown option " + option);
}
