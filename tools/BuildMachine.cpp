// Builds a machine from a recipe with the game's own tools, keeps it in a machine file, and runs
// it as fulcrix --score does. For making and tuning the levels' solution machines (script/
// tune-solutions): every part is made as a player makes it, through the mouse and the keys, in a
// window of 6000 by 6000 pixels, with the pointer in the build zone.
//
//   fulcrix-build-machine LEVELS-FOLDER RECIPE MACHINE-FILE
//
// A recipe has one line per step: "level N", "beam X1 Y1 X2 Y2" (drawn from the first point to the
// second), "engine X Y" (on the beam under the point), "spring X1 Y1 X2 Y2" (from the beam under
// the first point to the beam under the second). Prints "Score: S" and "Time: T", or "Goal not
// reached"; exit 0, 1, or 2 when a step is refused or a file cannot be read or written.
#include "game/CommandLine.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelFile.h"
#include "game/MachineFile.h"
#include "kernel/Logger.h"
#include "render/HudText.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr unsigned kWindowPixels = 6000;

unsigned pixel(float world) {
    return unsigned(std::lround(world / 60.0f * float(kWindowPixels)));
}

struct Hands {
    Fulcrix& game;
    void moveTo(float x, float y) {
        game.mouseMotion(nullptr, pixel(x), kWindowPixels - pixel(y), 0, 0);
    }
    void drag(unsigned button, float x1, float y1, float x2, float y2) {
        moveTo(x1, y1);
        game.mouseButtonDown(nullptr, button, pixel(x1), kWindowPixels - pixel(y1));
        moveTo(x2, y2);
        game.mouseButtonUp(nullptr, button, pixel(x2), kWindowPixels - pixel(y2));
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: fulcrix-build-machine LEVELS-FOLDER RECIPE MACHINE-FILE\n";
        return 2;
    }
    Logger::writeNothing();
    Fulcrix game;
    game.mLevels = loadLevelFolder(argv[1]);
    game.mMachineFile = argv[3];
    Fulcrix::sScreenWidth = kWindowPixels;
    Fulcrix::sScreenHeight = kWindowPixels;
    game.createLevel();
    Hands hands{game};

    std::ifstream recipe(argv[2]);
    std::string text;
    int lineNumber = 0;
    while (std::getline(recipe, text)) {
        ++lineNumber;
        std::istringstream line(text);
        std::string step;
        if (!(line >> step) || step[0] == '#') {
            continue;
        }
        const std::size_t beams = game.mBeams.size(), springs = game.mSprings.size(),
                          engines = game.mEngines.size();
        float a = 0, b = 0, c = 0, d = 0;
        bool made = false;
        if (step == "level") {
            int number = 0;
            line >> number;
            made = game.selectLevel(number);
            if (made) {
                game.clearWorld();
            }
        } else if (step == "beam" && (line >> a >> b >> c >> d)) {
            hands.drag(MouseButton::kLeft, a, b, c, d);
            made = game.mBeams.size() == beams + 1;
        } else if (step == "engine" && (line >> a >> b)) {
            hands.moveTo(a, b);
            game.keyDown(nullptr, Key::kB);
            made = game.mEngines.size() == engines + 1;
        } else if (step == "spring" && (line >> a >> b >> c >> d)) {
            hands.drag(MouseButton::kRight, a, b, c, d);
            made = game.mSprings.size() == springs + 1;
        }
        if (!made) {
            std::cerr << argv[2] << ":" << lineNumber << ": refused: " << text << "\n";
            return 2;
        }
    }

    // Space keeps the machine in its file, as the game does at every start.
    game.keyDown(nullptr, Key::kSpace);
    Machine machine;
    FileError error;
    if (!readMachineFile(argv[3], machine, error)) {
        std::cerr << describeFileError(argv[3], error) << "\n";
        return 2;
    }
    const ScoreRun run = runMachine(machine, game.level());
    if (!run.reached) {
        std::cout << "Goal not reached\n";
        return 1;
    }
    std::cout << "Score: " << formatScore(run.score) << "\nTime: " << formatNumber(run.time)
              << "\n";
    return 0;
}
