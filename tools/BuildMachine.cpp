// Builds a machine from a recipe with the game's own tools, keeps it in a machine file, and runs
// it as fulcrix --score does. For making and tuning the levels' solution machines (script/
// tune-solutions): every part is made as a player makes it, through the mouse and the keys, in a
// window of 6000 by 6000 pixels, with the pointer in the build zone.
//
//   fulcrix-build-machine LEVELS-FOLDER RECIPE MACHINE-FILE
//
// The recipe's steps are in tools/Hands.h. Prints "Score: S" and "Time: T", or "Goal not reached";
// exit 0, 1, or 2 when a step is refused or a file cannot be read or written.
#include "game/CommandLine.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelFile.h"
#include "game/MachineFile.h"
#include "kernel/Logger.h"
#include "render/HudText.h"
#include "tools/Hands.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: fulcrix-build-machine LEVELS-FOLDER RECIPE MACHINE-FILE\n";
        return 2;
    }
    Logger::writeNothing();
    Fulcrix game;
    game.mLevels = loadLevelFolder(argv[1]);
    game.mMachineFile = argv[3];
    Hands hands(game);
    game.createLevel();

    std::ifstream recipe(argv[2]);
    std::vector<RecipeStep> steps;
    int badLine = 0;
    if (!recipe || !readRecipe(recipe, steps, badLine)) {
        std::cerr << argv[2] << ":" << badLine << ": not a recipe step\n";
        return 2;
    }
    for (const RecipeStep& step : steps) {
        if (!hands.take(step)) {
            std::cerr << argv[2] << ":" << step.line << ": refused: " << recipeLine(step) << "\n";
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
