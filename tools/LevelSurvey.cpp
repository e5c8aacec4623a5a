// The level survey: how distinct the levels of a folder are, measured with machines built through
// the game's tools (tools/Hands.h) and run as fulcrix --score runs them (runMachine).
//
//   fulcrix-level-survey LEVELS-FOLDER [--require-solutions] [--max-cross-wins N]
//                        [--max-family-wins N]
//
// Prints two tables.
// - The cross table: each level's solution, built from its recipe (LEVELS-FOLDER/solutions/
//   NN-*.recipe) moved into every level's build zone, at the same place relative to the zone's
//   lower left corner, and run there. A cell is the score of a win, "no" where the goal is not
//   reached, "-" where a point of the recipe would lie outside the zone (the machine does not fit),
//   "refused" where the tools refused a step. Then the wins off the diagonal.
// - The one-beam family: one beam of every length from 2 up to what fits the zone, in steps of
//   0.5, lying, standing or rising at 45 degrees, with 0 to 3 engines of every turn at its middle,
//   resting on the ground under the zone or with its middle at the zone's: per level, the members,
//   those the tools refused, the wins, the best score and the member that first scores it; then
//   the levels won by any member.
//
// Exit status 1 when a level's own solution does not win it, when --require-solutions is given and
// a level other than the first has no solution, or when the wins exceed a --max option; 2 for bad
// arguments or a recipe that cannot be read; else 0.
#include "game/CommandLine.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "game/LevelFile.h"
#include "kernel/Logger.h"
#include "render/HudText.h"
#include "tools/Hands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// The family's lengths, world units.
constexpr float kShortestBeam = 2.0f;
constexpr float kLengthStep = 0.5f;
constexpr int kMostEngines = 3;
// The distance between two engines on a member's beam, world units.
constexpr float kEngineSpacing = 0.5f;
// How finely a member is lowered onto the ground, world units.
constexpr float kRestStep = 0.25f;
// The turns an engine can have; the family tries each.
constexpr EngineTurn kEngineTurns[] = {EngineTurn::kClockwise};

constexpr int kCellWidth = 9;

struct Outcome {
    enum class Kind { kWin, kNotReached, kOutside, kRefused };
    Kind kind = Kind::kNotReached;
    float score = 0.0f;
};

struct Box {
    Vec2 lower;
    Vec2 upper;
    Vec2 middle() const { return (lower + upper) * 0.5f; }
};

Box boxOf(const Polygon& outline) {
    Box box{outline.front(), outline.front()};
    for (const Vec2& v : outline) {
        box.lower = Vec2(std::min(box.lower.x, v.x), std::min(box.lower.y, v.y));
        box.upper = Vec2(std::max(box.upper.x, v.x), std::max(box.upper.y, v.y));
    }
    return box;
}

// Whether two convex outlines overlap: no edge of either separates them.
bool overlap(const Polygon& p, const Polygon& q) {
    for (const Polygon* side : {&p, &q}) {
        for (std::size_t i = 0; i < side->size(); ++i) {
            const Vec2 edge = (*side)[nextVertex(i, side->size())] - (*side)[i];
            const Vec2 axis(-edge.y, edge.x);
            float pLow = INFINITY, pHigh = -INFINITY, qLow = INFINITY, qHigh = -INFINITY;
            for (const Vec2& v : p) {
                pLow = std::min(pLow, dot(axis, v));
                pHigh = std::max(pHigh, dot(axis, v));
            }
            for (const Vec2& v : q) {
                qLow = std::min(qLow, dot(axis, v));
                qHigh = std::max(qHigh, dot(axis, v));
            }
            if (pHigh <= qLow || qHigh <= pLow) {
                return false;
            }
        }
    }
    return true;
}

// Builds the steps in a game of this level, as a player would, and runs the machine as it stands
// at Space, as --score runs it.
Outcome buildAndRun(const LevelMap& level, const std::vector<RecipeStep>& steps) {
    for (const RecipeStep& step : steps) {
        const bool twoPoints =
            step.kind == RecipeStep::Kind::kBeam || step.kind == RecipeStep::Kind::kSpring;
        if (step.kind != RecipeStep::Kind::kLevel &&
            (!pointInPolygon(level.buildZone, step.a) ||
             (twoPoints && !pointInPolygon(level.buildZone, step.b)))) {
            return {Outcome::Kind::kOutside, 0.0f};
        }
    }
    Fulcrix game;
    game.mLevels = {level};
    game.mMachineFile.clear(); // keep the machine in memory only
    Hands hands(game);
    game.createLevel();
    for (const RecipeStep& step : steps) {
        if (step.kind != RecipeStep::Kind::kLevel && !hands.take(step)) {
            return {Outcome::Kind::kRefused, 0.0f};
        }
    }
    game.keyDown(nullptr, Key::kSpace); // the game keeps the machine as it starts
    const ScoreRun run = runMachine(*game.mKept, level);
    return {run.reached ? Outcome::Kind::kWin : Outcome::Kind::kNotReached, run.score};
}

std::string cell(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::kWin:
        return formatScore(outcome.score);
    case Outcome::Kind::kNotReached:
        return "no";
    case Outcome::Kind::kOutside:
        return "-";
    case Outcome::Kind::kRefused:
        return "refused";
    }
    return "?";
}

// The recipes of the folder's solutions, by level number; false after a line on std::cerr.
bool readSolutions(const std::string& folder, std::map<int, std::vector<RecipeStep>>& solutions) {
    const std::string path = folder + "/solutions";
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return true; // no solutions at all
    }
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const int number = levelNumberOf(name);
        if (number == 0 || name.size() < 7 || name.substr(name.size() - 7) != ".recipe") {
            continue;
        }
        std::ifstream in(path + "/" + name);
        std::vector<RecipeStep> steps;
        int badLine = 0;
        if (!in || !readRecipe(in, steps, badLine)) {
            std::cerr << path << "/" << name << ":" << badLine << ": not a recipe step\n";
            ok = false;
        }
        solutions[number] = steps;
    }
    closedir(dir);
    return ok;
}

struct FamilyMember {
    Vec2 direction; // unit, from the first end to the second
    float length = 0.0f;
    bool onGround = false; // else its middle at the zone's
    int engines = 0;
    EngineTurn turn = EngineTurn::kClockwise;
};

// The member's steps in this level: empty when its beam cannot be put down there (no place clear
// of the ground above the zone's bottom).
std::vector<RecipeStep> memberSteps(const Fulcrix& probe, const LevelMap& level,
                                    const FamilyMember& member) {
    const Box zone = boxOf(level.buildZone);
    const Vec2 half = member.direction * (member.length * 0.5f);
    Vec2 middle = zone.middle();
    if (member.onGround) {
        // Lowered from the zone's top until it would touch the ground: the lowest clear place
        // above the zone's bottom, so that the ground under the zone holds it.
        const float lowest = boxOf(probe.beamCorners(-half, half)).lower.y;
        bool found = false;
        for (float y = zone.lower.y - lowest; y + lowest <= zone.upper.y && !found;
             y += kRestStep) {
            middle.y = y;
            const Polygon outline = probe.beamCorners(middle - half, middle + half);
            found = std::none_of(level.ground.begin(), level.ground.end(),
                                 [&](const Polygon& piece) { return overlap(outline, piece); });
        }
        if (!found) {
            return {};
        }
    }
    std::vector<RecipeStep> steps;
    RecipeStep beam;
    beam.kind = RecipeStep::Kind::kBeam;
    beam.a = middle - half;
    beam.b = middle + half;
    steps.push_back(beam);
    for (int i = 0; i < member.engines; ++i) {
        RecipeStep engine;
        engine.kind = RecipeStep::Kind::kEngine;
        engine.a = middle + member.direction *
                                (kEngineSpacing * (float(i) - float(member.engines - 1) * 0.5f));
        engine.turn = member.turn;
        steps.push_back(engine);
    }
    return steps;
}

// The member in a few words: "standing 20, 2 clockwise, ground".
std::string describe(const FamilyMember& member) {
    const std::string pose = member.direction.y == 0.0f   ? "lying"
                             : member.direction.x == 0.0f ? "standing"
                                                          : "45deg";
    return pose + " " + formatNumber(member.length) + ", " + std::to_string(member.engines) + " " +
           turnName(member.turn) + ", " + (member.onGround ? "ground" : "middle");
}

struct FamilyCount {
    int members = 0;
    int refused = 0;
    int wins = 0;
    float best = 0.0f;
    std::string bestMember; // the first member that scores the best
};

FamilyCount surveyFamily(const LevelMap& level) {
    const Fulcrix probe; // for the beam's outline, as the tools make it
    const float diagonal = std::sqrt(0.5f);
    const Vec2 directions[] = {Vec2(1.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(diagonal, diagonal)};
    const Box zone = boxOf(level.buildZone);
    const float longest = (zone.upper - zone.lower).length();
    FamilyCount count;
    for (const Vec2& direction : directions) {
        for (const bool onGround : {true, false}) {
            for (float length = kShortestBeam; length <= longest; length += kLengthStep) {
                for (const EngineTurn turn : kEngineTurns) {
                    for (int engines = 0; engines <= kMostEngines; ++engines) {
                        const FamilyMember member{direction, length, onGround, engines, turn};
                        const std::vector<RecipeStep> steps = memberSteps(probe, level, member);
                        if (steps.empty()) {
                            continue;
                        }
                        const Outcome outcome = buildAndRun(level, steps);
                        if (outcome.kind == Outcome::Kind::kOutside) {
                            continue; // longer than fits the zone
                        }
                        ++count.members;
                        if (outcome.kind == Outcome::Kind::kRefused) {
                            ++count.refused;
                        } else if (outcome.kind == Outcome::Kind::kWin) {
                            if (count.wins == 0 || outcome.score > count.best) {
                                count.best = outcome.score;
                                count.bestMember = describe(member);
                            }
                            ++count.wins;
                        }
                    }
                }
            }
        }
    }
    return count;
}

void printRowHead(const std::string& head) {
    std::cout << std::left << std::setw(kCellWidth) << head << std::right;
}

// Reads "--name N" at argv[i]; false when the number is missing or negative.
bool readCount(int argc, char** argv, int& i, int& count) {
    if (i + 1 >= argc) {
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    count = int(value);
    return *end == '\0' && value >= 0 && value < 1000000;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fulcrix-level-survey LEVELS-FOLDER [--require-solutions] "
                     "[--max-cross-wins N] [--max-family-wins N]\n";
        return 2;
    }
    bool requireSolutions = false;
    int maxCrossWins = -1, maxFamilyWins = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool ok = option == "--require-solutions" ? (requireSolutions = true)
                        : option == "--max-cross-wins"  ? readCount(argc, argv, i, maxCrossWins)
                        : option == "--max-family-wins" ? readCount(argc, argv, i, maxFamilyWins)
                                                        : false;
        if (!ok) {
            std::cerr << "fulcrix-level-survey: bad option " << option << "\n";
            return 2;
        }
    }
    Logger::writeNothing();
    const std::string folder = argv[1];
    const std::vector<LevelMap> levels = loadLevelFolder(folder);
    std::map<int, std::vector<RecipeStep>> solutions;
    if (!readSolutions(folder, solutions)) {
        return 2;
    }
    int status = 0;

    std::cout << "Cross table: each level's solution (rows) built at the same place in every "
                 "level's build zone (columns)\n";
    printRowHead("");
    for (const LevelMap& level : levels) {
        std::cout << std::setw(kCellWidth) << level.number;
    }
    std::cout << "\n";
    int crossWins = 0, ownWins = 0;
    for (const LevelMap& own : levels) {
        printRowHead(std::to_string(own.number));
        const auto solution = solutions.find(own.number);
        if (solution == solutions.end()) {
            std::cout << " no solution\n";
            if (requireSolutions && own.number != levels.front().number) {
                std::cerr << "level " << own.number << " has no solution\n";
                status = 1;
            }
            continue;
        }
        const Vec2 ownCorner = boxOf(own.buildZone).lower;
        for (const LevelMap& level : levels) {
            std::vector<RecipeStep> moved;
            for (const RecipeStep& step : solution->second) {
                moved.push_back(movedStep(step, boxOf(level.buildZone).lower - ownCorner));
            }
            const Outcome outcome = buildAndRun(level, moved);
            const bool win = outcome.kind == Outcome::Kind::kWin;
            if (level.number == own.number) {
                ownWins += win ? 1 : 0;
                if (!win) {
                    std::cerr << "level " << own.number << ": its own solution does not win\n";
                    status = 1;
                }
            } else {
                crossWins += win ? 1 : 0;
            }
            std::cout << std::setw(kCellWidth) << cell(outcome);
        }
        std::cout << "\n";
    }
    std::cout << "Own solutions that win their level: " << ownWins << " of " << solutions.size()
              << "\nWins off the diagonal: " << crossWins << "\n\n";

    std::cout << "One-beam family: lengths " << formatNumber(kShortestBeam) << " to what fits, in "
              << "steps of " << formatNumber(kLengthStep)
              << "; lying, standing, at 45 degrees; 0 to " << kMostEngines << " engines turning";
    for (const EngineTurn turn : kEngineTurns) {
        std::cout << " " << turnName(turn);
    }
    std::cout << "; on the ground or mid-zone\n";
    printRowHead("level");
    std::cout << std::setw(kCellWidth) << "members" << std::setw(kCellWidth) << "refused"
              << std::setw(kCellWidth) << "wins" << std::setw(kCellWidth) << "best"
              << "  best member\n";
    int familyWins = 0;
    for (const LevelMap& level : levels) {
        const FamilyCount count = surveyFamily(level);
        familyWins += count.wins > 0 ? 1 : 0;
        printRowHead(std::to_string(level.number));
        std::cout << std::setw(kCellWidth) << count.members << std::setw(kCellWidth)
                  << count.refused << std::setw(kCellWidth) << count.wins << std::setw(kCellWidth)
                  << (count.wins > 0 ? formatScore(count.best) : "-") << "  " << count.bestMember
                  << "\n";
    }
    std::cout << "Levels won by a member: " << familyWins << " of " << levels.size() << "\n";

    if (maxCrossWins >= 0 && crossWins > maxCrossWins) {
        std::cerr << crossWins << " wins off the diagonal: more than " << maxCrossWins << "\n";
        status = 1;
    }
    if (maxFamilyWins >= 0 && familyWins > maxFamilyWins) {
        std::cerr << "the family wins " << familyWins << " levels: more than " << maxFamilyWins
                  << "\n";
        status = 1;
    }
    return status;
}
