#include "game/CommandLine.h"

#include "game/Controls.h"
#include "game/Digest.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelFile.h"
#include "game/MachineFile.h"
#include "game/MachineLink.h"
#include "game/Score.h"
#include "kernel/Logger.h"
#include "kernel/SDLKernel.h"
#include "physics/PhysicsSystem.h"
#include "render/HudText.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: fulcrix                         play, in the working directory (config.cfg, the\n"
    "                                       images, font.ttf; writes log.txt and machine.txt)\n"
    "       fulcrix --score SOURCE [--digest] run the machine kept in SOURCE (a machine.txt, a\n"
    "                                       link or its fragment) without a window and print\n"
    "                                       its score and time\n"
    "       fulcrix SOURCE [--digest]       the same\n"
    "       fulcrix --link FILE             print the fragment of a link to FILE's machine\n"
    "       fulcrix --level LEVELFILE [--score SOURCE [--digest]]\n"
    "                                       play a level file of one's own, in the window or\n"
    "                                       with --score\n"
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
    "blue zone):\n";

// The width of --help's lines, characters.
constexpr std::size_t kHelpWidth = 95;

// kControls as --help lists them: the keys in a column, each sentence wrapped beside them.
std::string controlsText() {
    std::size_t column = 0;
    for (const Control& control : kControls) {
        column = std::max(column, control.keys.size());
    }
    column += 4; // two spaces before the keys, two after
    std::string text;
    for (const Control& control : kControls) {
        std::string line = "  " + std::string(control.keys);
        std::string_view words = control.what;
        while (!words.empty()) {
            line.resize(column, ' ');
            std::size_t cut = words.size();
            if (column + cut > kHelpWidth) {
                cut = words.rfind(' ', kHelpWidth - column);
            }
            line += words.substr(0, cut);
            text += line + "\n";
            line.clear();
            words.remove_prefix(std::min(words.size(), cut + 1));
        }
    }
    return text;
}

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

// The game's levels folder for the command line: beside the program (the build's run directory),
// or in the installed game's data, or else in the working directory (the scorer under node, whose
// program is node itself).
std::string programLevelsFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return kLevelsFolderName;
    }
    std::string dir(path, static_cast<std::size_t>(length));
    dir = dir.substr(0, dir.find_last_of('/'));
    for (const std::string& folder :
         {dir + "/" + kLevelsFolderName,
          dir + "/" FULCRIX_PROGRAM_TO_DATA "/" + std::string(kLevelsFolderName)}) {
        if (access(folder.c_str(), R_OK) == 0) {
            return folder;
        }
    }
    return kLevelsFolderName;
}

// The level a machine names, from the game's levels; false with err written when it is not there.
bool levelOfMachine(const std::string& source, const Machine& machine, LevelMap& level,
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
    FileError error;
    error.what = "level " + std::to_string(machine.level) + " is not there";
    err << "fulcrix: " << describeFileError(source, error) << "\n";
    return false;
}

// Reads the machine of a file, a link or a fragment; false after one line on err.
bool readSource(const std::string& source, Machine& machine, std::ostream& err) {
    FileError error;
    if (!looksLikeLink(source)) {
        if (!readMachineFile(source, machine, error)) {
            err << "fulcrix: " << describeFileError(source, error) << "\n";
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
        err << "fulcrix: " << describeFileError("the link's machine", error) << "\n";
        return false;
    }
    return true;
}

// --score SOURCE [--digest], in the level the machine names, or in the given one.
int scoreCommand(const std::string& source, bool digest, const LevelMap* ownLevel,
                 std::ostream& out, std::ostream& err) {
    Machine machine;
    if (!readSource(source, machine, err)) {
        return 2;
    }
    LevelMap level;
    if (ownLevel != nullptr) {
        level = *ownLevel;
    } else if (!levelOfMachine(source, machine, level, err)) {
        return 2;
    }
    const ScoreRun run = runMachine(machine, level);
    const int status = printRun(run, out);
    if (digest) {
        out << "Digest: " << digestText(run.digest) << "\n";
    }
    return status;
}

int linkCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    Machine machine;
    FileError error;
    if (!readMachineFile(path, machine, error)) {
        err << "fulcrix: " << describeFileError(path, error) << "\n";
        return 2;
    }
    out << machineLinkFragment(writeMachineText(machine)) << "\n";
    return 0;
}

// --score's arguments from argv[first]: SOURCE, then --digest or nothing; false when they are not.
bool scoreArguments(int argc, const char* const* argv, int first, bool& digest) {
    digest = argc == first + 2 && std::string(argv[first + 1]) == "--digest";
    return argc == first + 1 || digest;
}

// fulcrix --level LEVELFILE [--score SOURCE [--digest]].
int levelCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    bool digest = false;
    const bool score =
        argc >= 5 && std::string(argv[3]) == "--score" && scoreArguments(argc, argv, 4, digest);
    if (argc != 3 && !score) {
        return refuse(err, "--level takes one LEVELFILE, then --score SOURCE or nothing");
    }
    if (score) {
        Logger::writeNothing(); // as --score alone
    }
    LevelMap level;
    FileError error;
    if (!readLevelFile(argv[2], level, error)) {
        err << "fulcrix: " << describeFileError(argv[2], error) << "\n";
        return 2;
    }
    if (score) {
        return scoreCommand(argv[4], digest, &level, out, err);
    }
    Fulcrix& game = Fulcrix::instance();
    game.playOwnLevel(std::move(level));
    SDLKernel* kernel = new SDLKernel(&game);
    kernel->run();
    delete kernel;
    return 0;
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--level") {
        return levelCommand(argc, argv, out, err);
    }
    // No log.txt: the command may run in a player's run directory, beside the game's own log.
    Logger::writeNothing();
    if (option == "--help" || option == "-h") {
        if (argc != 2) {
            return refuse(err, option + " takes nothing after it");
        }
        out << kUsage << controlsText();
        return 0;
    }
    if (option == "--score") {
        bool digest = false;
        if (!scoreArguments(argc, argv, 2, digest)) {
            return refuse(err, "--score takes one FILE, link or fragment, and --digest");
        }
        return scoreCommand(argv[2], digest, nullptr, out, err);
    }
    if (option == "--link") {
        if (argc != 3) {
            return refuse(err, "--link takes one FILE");
        }
        return linkCommand(argv[2], out, err);
    }
    // A file or a link alone, as --score takes it.
    if (option.rfind('-', 0) != 0) {
        bool digest = false;
        if (!scoreArguments(argc, argv, 1, digest)) {
            return refuse(err, option + ": a FILE, link or fragment takes --digest after it and "
                                        "nothing else");
        }
        return scoreCommand(argv[1], digest, nullptr, out, err);
    }
    return refuse(err, "unknown option " + option);
}
