// The levels: the first level file is the designed level, every level loads and its solution
// machine reaches its goal, bad level files are refused with their line, and the game switches
// levels, keeps the best scores and the level last played, and rebuilds a kept machine in its
// level.
#include "GameFixture.h"

#include "game/CommandLine.h"
#include "game/LevelFile.h"
#include "game/MachineFile.h"
#include "game/Progress.h"
#include "game/Score.h"
#include "kernel/Logger.h"
#include "physics/PolygonQueries.h"
#include "physics/Transform.h"
#include "render/HudText.h"
#include "support/DesignedLevel.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

const std::string kLevels = std::string(FULCRIX_SOURCE_DIR) + "/levels";

bool sameBits(const Polygon& a, const Polygon& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0;
}

std::string firstLevelFile() {
    for (const auto& entry : std::filesystem::directory_iterator(kLevels)) {
        if (entry.path().filename().string().rfind("01-", 0) == 0) {
            return entry.path().string();
        }
    }
    return "";
}

// The designed level's numbers: the zones and the five pieces, in this order.
TEST(LevelFileTest, FirstLevelIsTheDesignedLevel) {
    LevelMap level;
    FileError error;
    ASSERT_TRUE(readLevelFile(firstLevelFile(), level, error)) << error.what;
    EXPECT_EQ(level.number, 1);
    EXPECT_TRUE(sameBits(level.buildZone, Polygon{{2, 3}, {18, 3}, {18, 30}, {2, 30}}));
    EXPECT_TRUE(sameBits(level.goalZone, Polygon{{40, 3}, {58, 3}, {58, 30}, {40, 30}}));
    const std::vector<Polygon> ground = {
        {{2, 0}, {58, 0}, {58, 5}, {2, 5}},     // floor
        {{28, 3}, {58, 3}, {50, 10}, {15, 5}},  // ramp
        {{0, 0}, {2, 0}, {2, 40}, {0, 40}},     // left wall
        {{58, 0}, {60, 0}, {60, 40}, {58, 40}}, // right wall
        {{2, 38}, {58, 38}, {58, 40}, {2, 40}}, // ceiling
    };
    ASSERT_EQ(level.ground.size(), ground.size());
    for (std::size_t i = 0; i < ground.size(); ++i) {
        EXPECT_TRUE(sameBits(level.ground[i], ground[i])) << "piece " << i;
    }
    // The tests' copy of the level, and the game's for a game without its levels folder, are it.
    const std::vector<Polygon> tests = Level::groundPieces();
    const LevelMap designed = designedLevel();
    ASSERT_EQ(tests.size(), ground.size());
    ASSERT_EQ(designed.ground.size(), ground.size());
    for (std::size_t i = 0; i < ground.size(); ++i) {
        EXPECT_TRUE(sameBits(tests[i], ground[i])) << "piece " << i;
        EXPECT_TRUE(sameBits(designed.ground[i], ground[i])) << "piece " << i;
    }
    EXPECT_TRUE(sameBits(Level::kBuildZone.polygon(), level.buildZone));
    EXPECT_TRUE(sameBits(Level::kGoalZone.polygon(), level.goalZone));
    EXPECT_TRUE(sameBits(designed.buildZone, level.buildZone));
    EXPECT_TRUE(sameBits(designed.goalZone, level.goalZone));
    EXPECT_EQ(designed.number, 1);
    EXPECT_EQ(level.name, designed.name);
}

// Every level of the folder loads, in the order of its number, and the machine kept for it in
// levels/solutions reaches its goal in the program's own --score run, in the level it names. The
// machine is one a player can build there: every beam lies inside the build zone at rest, and the
// file is exactly what the game's own tools make of the recipe beside it.
TEST(LevelFileTest, EveryLevelLoadsAndItsSolutionReachesTheGoal) {
    const std::vector<LevelMap> levels = loadLevelFolder(kLevels);
    ASSERT_GE(levels.size(), 9u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelMap& level = levels[i];
        SCOPED_TRACE("level " + std::to_string(level.number) + ": " + level.name);
        EXPECT_EQ(level.number, int(i + 1));
        if (level.number == 1) {
            continue; // the designed level's machines are the other tests'
        }
        std::string solution;
        for (const auto& entry : std::filesystem::directory_iterator(kLevels + "/solutions")) {
            const std::string name = entry.path().filename().string();
            if (levelNumberOf(name) == level.number && name.size() > 4 &&
                name.substr(name.size() - 4) == ".txt") {
                solution = entry.path().string();
            }
        }
        ASSERT_FALSE(solution.empty());
        Machine machine;
        FileError error;
        ASSERT_TRUE(readMachineFile(solution, machine, error)) << error.what;
        EXPECT_EQ(machine.level, level.number);
        for (const MachineBeam& beam : machine.beams) {
            EXPECT_EQ(beam.state.momentum, Vec2());
            EXPECT_EQ(beam.state.angularMomentum, 0.0f);
            const Physics::Transform placed(beam.state.position, beam.state.angle);
            for (const Vec2& corner : beam.outline) {
                const Vec2 p = placed.toWorld(corner);
                EXPECT_TRUE(Physics::Queries::pointInPolygon(level.buildZone, p))
                    << "a corner at (" << p.x << ", " << p.y << ") outside the build zone";
            }
        }
        const std::string recipe = solution.substr(0, solution.size() - 4) + ".recipe";
        TempDir built;
        const std::string build = std::string(FULCRIX_BUILD_MACHINE) + " " + kLevels + " " +
                                  recipe + " " + built.file("machine.txt") + " >/dev/null";
        EXPECT_EQ(std::system(build.c_str()), 0) << build;
        EXPECT_EQ(readFile(built.file("machine.txt")), readFile(solution));
        const ScoreRun run = runMachine(machine, level);
        EXPECT_TRUE(run.reached);

        // The program agrees: fulcrix --score finds the level in the levels beside it.
        const std::string command =
            std::string(FULCRIX_RUN_DIR) + "/fulcrix --score " + solution + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        EXPECT_EQ(pclose(pipe), 0) << output;
        EXPECT_EQ(output.rfind("Score: " + formatScore(run.score), 0), 0u) << output;
    }
}

// The HUD's level lines, in the number format of the designed texts; every level's line fits the
// 60-unit width at one unit per character, with the widest score the format writes.
TEST(LevelFileTest, LevelLinesNameTheLevelAndItsBestAndFitTheWidth) {
    struct Case {
        int number;
        const char* name;
        float best;
        const char* line;
    };
    const Case cases[] = {
        {1, "Up the ramp", NAN, "Level 1: Up the ramp"},
        {3, "The step", 154.08333f, "Level 3: The step, best: 154.083"},
        {2, "Mind the gap", INFINITY, "Level 2: Mind the gap, best: infinite"},
        {0, "Mine", 12.5f, "Own level: Mine, best: 12.5"},
    };
    for (const Case& c : cases) {
        const std::vector<HudText> texts = levelTexts(c.number, c.name, c.best);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].text, c.line);
        EXPECT_EQ(texts[1].x, 0.0f);
        EXPECT_EQ(texts[1].y, 42.0f);
    }
    for (const LevelMap& level : loadLevelFolder(kLevels)) {
        for (const HudText& text : levelTexts(level.number, level.name, 1.23457e+38f)) {
            EXPECT_LE(text.text.size(), 60u) << text.text;
        }
    }
    EXPECT_LE(
        levelTexts(99, std::string(LevelLimits::kMaxNameLength, 'W'), 1.23457e+38f)[1].text.size(),
        60u);
    const HudText newBest = newBestText();
    EXPECT_EQ(std::string(newBest.text.c_str()), "New best on this level!");
    EXPECT_EQ(newBest.x, centredX(newBest.text.size()));
    EXPECT_EQ(newBest.y, 26.0f);
}

TEST(LevelFileTest, BadLevelFilesAreRefusedWithTheirLine) {
    const std::string head = "Fulcrix level 1\nname Test\nbuild 2 3 18 3 18 30 2 30\n"
                             "goal 40 3 58 3 58 30 40 30\n";
    const std::string floor = "ground 2 0 58 0 58 5 2 5\n";
    std::string tooMany = head;
    for (int i = 0; i < 33; ++i) {
        tooMany += floor;
    }
    // A good level padded with comment lines to the limit, and one byte past it.
    std::string full = head + floor + "end\n";
    while (full.size() + 80 < LevelLimits::kMaxFileBytes) {
        full += "# " + std::string(77, '-') + "\n";
    }
    full += "#" + std::string(LevelLimits::kMaxFileBytes - full.size() - 2, '-') + "\n";
    ASSERT_EQ(full.size(), LevelLimits::kMaxFileBytes);
    LevelMap fits;
    FileError fitsError;
    EXPECT_TRUE(readLevelText(full, fits, fitsError)) << fitsError.what;
    struct Case {
        const char* kind;
        std::string text;
        std::size_t line;
        std::string what;
    };
    const Case cases[] = {
        {"empty", "", 0, "the file is empty: not a Fulcrix level file"},
        {"not a level", "Fulcrix machine 1\n", 1,
         "not a Fulcrix level file: its first line is not \"Fulcrix level 1\""},
        {"a header after a blank line", "\n" + head + floor + "end\n", 1,
         "not a Fulcrix level file: its first line is not \"Fulcrix level 1\""},
        {"unknown version", "Fulcrix level 7\n", 1,
         "version \"7\" is not known: this game reads version 1"},
        {"not convex", head + "ground 2 0 58 0 30 2 58 5 2 5\nend\n", 5,
         "ground: the outline is not convex"},
        {"clockwise", head + "ground 2 0 2 5 58 5 58 0\nend\n", 5,
         "ground: the corners run clockwise: they must run counter-clockwise"},
        {"twice round", head + "ground 10 0 20 10 0 10 10 0 20 10 0 10\nend\n", 5,
         "ground: the outline is not convex"},
        {"outside the world", head + "ground 2 0 61 0 58 5 2 5\nend\n", 5,
         "ground: a corner lies outside the world (0 to 60 in x and y)"},
        {"zone inside the ground", head + "ground 0 0 20 0 20 35 0 35\nend\n", 3,
         "the build zone lies inside the ground piece of line 5"},
        {"too many pieces", tooMany + "end\n", 37,
         "more than the 32 ground pieces a level may have"},
        {"too many corners",
         head + "ground 0 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0 10 0 11 0 12 0 13 0 14 0 15 0 "
                "16 0\nend\n",
         5, "17 corners: a ground has 3 to 16"},
        {"zone not a quad", "Fulcrix level 1\nname T\nbuild 2 3 18 3 18 30\n", 3,
         "3 corners: a build has 4"},
        {"not finite", head + "ground 2 0 nan 0 58 5 2 5\nend\n", 5,
         "\"nan\" is not a finite number"},
        {"too large a number", head + "ground 2 0 1e40 0 58 5 2 5\nend\n", 5,
         "\"1e40\" is not a number"},
        {"no ground", head + "end\n", 5, "\"end\" where the \"ground\" line belongs"},
        {"cut short", head + floor, 6, "the file ends before its \"end\" line: it is cut short"},
        {"after the end", head + floor + "end\nground 1 1 2 1 2 2\n", 7,
         "\"ground\" after the \"end\" line"},
        {"no name", "Fulcrix level 1\nname\n", 2, "the level has no name"},
        {"larger than 64 KiB", full + "\n", 0, "larger than the 65536 bytes a level file may have"},
        {"a name too long", "Fulcrix level 1\nname " + std::string(31, 'n') + "\n", 2,
         "a name of 31 characters: at most 30"},
        {"a name not printable", "Fulcrix level 1\nname Caf\xc3\xa9\n", 2,
         "the name holds a character that is not printable ASCII"},
        {"fewer than 3 corners", head + "ground 2 0 58 0\nend\n", 5,
         "2 corners: a ground has 3 to 16"},
        {"goal zone inside the ground", head + "ground 30 0 60 0 60 35 30 35\nend\n", 4,
         "the goal zone lies inside the ground piece of line 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LevelMap level;
        level.name = "untouched";
        FileError error;
        EXPECT_FALSE(readLevelText(c.text, level, error));
        EXPECT_EQ(describeFileError("bad.txt", error),
                  c.line ? "bad.txt:" + std::to_string(c.line) + ": " + c.what
                         : "bad.txt: " + c.what);
        EXPECT_EQ(level.name, "untouched");
    }
}

// A file in the levels folder that cannot be read is left out with one line in the log; with none
// left the game plays the designed level alone.
TEST(LevelFileTest, BadFilesInTheFolderAreLeftOutWithALogLine) {
    TempDir dir;
    writeFile(dir.file("02-gap.txt"), readFile(kLevels + "/02-mind-the-gap.txt"));
    writeFile(dir.file("03-bad.txt"), "Fulcrix level 9\n");
    const std::vector<LevelMap> levels = loadLevelFolder(dir.path());
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].number, 2);
    EXPECT_EQ(lastLogLines(1), "Cannot load a level: " + dir.file("03-bad.txt") +
                                   ":1: version \"9\" is not known: this game reads version 1\n");

    std::filesystem::remove(dir.file("02-gap.txt"));
    const std::vector<LevelMap> none = loadLevelFolder(dir.path());
    ASSERT_EQ(none.size(), 1u);
    const LevelMap designed = designedLevel();
    EXPECT_EQ(none[0].number, designed.number);
    EXPECT_EQ(none[0].name, designed.name);
    EXPECT_TRUE(sameBits(none[0].goalZone, designed.goalZone));
    EXPECT_EQ(countLogLines("Cannot load a level: " + dir.file("03-bad.txt") +
                            ":1: version \"9\" is not known: this game reads version 1"),
              2);
}

// A game of its own with the levels folder and a progress file in a directory of its own.
struct LevelSession : GameSession {
    explicit LevelSession(const TempDir& dir) {
        game.mLevelsFolder = kLevels;
        game.mProgressFile = dir.file("progress.txt");
        game.mMachineFile = dir.file("machine.txt");
        game.cleanup(nullptr);
        game.loadPlayerFiles();
        game.createLevel();
    }
};

TEST(LevelGameTest, PageDownAndUpSwitchLevelsWhileEditing) {
    TempDir dir;
    LevelSession t(dir);
    ASSERT_EQ(t.game.level().number, 1);
    t.makeBeam();
    t.game.mTime = 3.0f;

    t.key(Key::kPageDown);
    EXPECT_EQ(t.game.level().number, 2);
    EXPECT_TRUE(t.game.mBeams.empty()); // cleared as Return clears
    EXPECT_EQ(t.game.mWeight, 0.0f);
    EXPECT_EQ(t.game.mTime, 0.0f);
    EXPECT_EQ(t.game.mPhysics->ground().pieces(), t.game.level().ground);
    EXPECT_TRUE(sameBits(*t.game.mGoalZone, t.game.level().goalZone));

    t.key(Key::kPageUp);
    t.key(Key::kPageUp); // there is none before the first
    EXPECT_EQ(t.game.level().number, 1);

    // Not while running, nor once finished.
    t.key(Key::kSpace);
    t.key(Key::kPageDown);
    EXPECT_EQ(t.game.level().number, 1);
    t.game.update(nullptr, 1.0f / 60); // no beams: finished at once
    ASSERT_TRUE(t.game.mFinished);
    t.key(Key::kPageDown);
    EXPECT_EQ(t.game.level().number, 1);

    // Past the last level nothing moves.
    t.key(Key::kReturn); // back to Editing
    for (std::size_t i = 0; i < t.game.mLevels.size() + 2; ++i) {
        t.key(Key::kPageDown);
    }
    EXPECT_EQ(t.game.level().number, int(t.game.mLevels.size()));
}

TEST(LevelGameTest, BestScoresAndTheLastLevelAreKeptAcrossGames) {
    TempDir dir;
    float firstBest = 0.0f;
    {
        LevelSession t(dir);
        t.key(Key::kPageDown);
        t.key(Key::kPageDown); // level 3
        // A lone beam held inside the goal: the run finishes at once.
        const LevelMap& level = t.game.level();
        const Vec2 a = level.goalZone[0], c = level.goalZone[2];
        t.game.createBeam(Vec2(a.x + 2, (a.y + c.y) / 2), Vec2(a.x + 8, (a.y + c.y) / 2));
        t.game.mCost = 150.0f;
        t.key(Key::kSpace);
        t.game.update(nullptr, 1.0f / 60);
        ASSERT_TRUE(t.game.mFinished);
        EXPECT_TRUE(t.game.mNewBest);
        firstBest = t.game.bestScore();
        EXPECT_EQ(firstBest, score(6.0f, 150.0f));

        // A worse run keeps the best and announces nothing.
        t.key(Key::kReturn);
        t.game.createBeam(Vec2(a.x + 2, (a.y + c.y) / 2), Vec2(a.x + 6, (a.y + c.y) / 2));
        t.game.mCost = 150.0f;
        t.key(Key::kSpace);
        t.game.update(nullptr, 1.0f / 60);
        ASSERT_TRUE(t.game.mFinished);
        EXPECT_FALSE(t.game.mNewBest);
        EXPECT_EQ(t.game.bestScore(), firstBest);
    }
    LevelSession next(dir);
    EXPECT_EQ(next.game.level().number, 3);
    EXPECT_EQ(next.game.bestScore(), firstBest);
    EXPECT_EQ(readFile(dir.file("progress.txt")),
              "Fulcrix progress 1\n# The level last played and the best score of each level.\n"
              "level 3\nbest 3 24\nend\n");
}

TEST(LevelGameTest, DamagedProgressIsRefusedWithALogLineAndTheDefaults) {
    struct Case {
        const char* kind;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"not a progress file", "hello\n",
         ":1: not a Fulcrix progress file: its first line is not \"Fulcrix progress 1\""},
        {"a header after a comment", "# mine\nFulcrix progress 1\nlevel 2\nend\n",
         ":1: not a Fulcrix progress file: its first line is not \"Fulcrix progress 1\""},
        {"cut short", "Fulcrix progress 1\nlevel 2\n",
         ":3: the file ends before its \"end\" line: it is cut short"},
        {"bad best", "Fulcrix progress 1\nlevel 2\nbest 2 -5\nend\n",
         ":3: a best score that is not a number above 0"},
        {"twice", "Fulcrix progress 1\nlevel 2\nbest 2 5\nbest 2 6\nend\n",
         ":4: a second best score for level 2"},
        {"bytes that are not printable", "Fulcrix progress 1\nlevel 2\n\x1b[31m\xff\n",
         ":3: \"?[31m?\" is out of its place"},
        {"another version", "Fulcrix progress 2\nlevel 2\nend\n",
         ":1: version \"2\" is not known: this game reads version 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempDir dir;
        writeFile(dir.file("progress.txt"), c.text);
        LevelSession t(dir);
        EXPECT_EQ(t.game.level().number, 1);
        EXPECT_TRUE(t.game.mBestScores.empty());
        EXPECT_EQ(lastLogLines(2),
                  "Cannot read the progress: " + dir.file("progress.txt") + c.line +
                      "; starting from the first level with no best scores\nCreating Ground\n");
    }
}

// No progress file yet is the one refusal the game keeps quiet about; one it cannot open is logged.
TEST(LevelGameTest, OnlyAMissingProgressFileStartsQuietly) {
    TempDir dir;
    LevelSession missing(dir);
    // The session's own level, then the level made after the player's files: nothing between.
    EXPECT_EQ(lastLogLines(2), "Creating Ground\nCreating Ground\n");
    std::filesystem::create_directory(dir.file("progress.txt"));
    LevelSession directory(dir);
    EXPECT_EQ(lastLogLines(2), "Cannot read the progress: " + dir.file("progress.txt") +
                                   ": is a directory, not a file; starting from the first level "
                                   "with no best scores\nCreating Ground\n");
}

// fulcrix --level LEVELFILE in the window: the game plays that level alone, and keeps neither
// progress nor machine file however it is played (a start, R, a best score, a switch).
TEST(LevelGameTest, AnOwnLevelKeepsNoFiles) {
    TempDir dir;
    LevelMap own;
    FileError error;
    ASSERT_TRUE(readLevelFile(kLevels + "/02-mind-the-gap.txt", own, error)) << error.what;
    GameSession t;
    t.game.mLevelsFolder = kLevels;
    t.game.mProgressFile = dir.file("progress.txt");
    t.game.mMachineFile = dir.file("machine.txt");
    t.game.cleanup(nullptr);
    t.game.playOwnLevel(own);
    t.game.loadPlayerFiles(); // what init does
    t.game.createLevel();
    ASSERT_EQ(t.game.mLevels.size(), 1u);
    EXPECT_EQ(t.game.level().name, "Mind the gap");

    t.makeBeam();
    t.key(Key::kSpace);
    t.game.update(nullptr, 1.0f / 60);
    t.key(Key::kSpace);
    t.key(Key::kR);
    t.key(Key::kPageDown);
    t.key(Key::kReturn);
    const LevelMap& level = t.game.level();
    const Vec2 a = level.goalZone[0], c = level.goalZone[2];
    t.game.createBeam(Vec2(a.x + 2, (a.y + c.y) / 2), Vec2(a.x + 8, (a.y + c.y) / 2));
    t.key(Key::kSpace);
    t.game.update(nullptr, 1.0f / 60);
    ASSERT_TRUE(t.game.mFinished);
    EXPECT_TRUE(t.game.mNewBest);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A best score is a score above 0: a run that scores 0 (an infinite cost) is none, and one that
// scores without bound (beams alone, no cost) is, and is kept as such.
TEST(LevelGameTest, ABestIsAScoreAbove0AndInfinityIsOne) {
    const struct {
        float cost;
        bool best;
        const char* kept; // the progress file's best line
    } cases[] = {{INFINITY, false, ""}, {0.0f, true, "best 1 inf\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        TempDir dir;
        {
            LevelSession t(dir);
            const LevelMap& level = t.game.level();
            const Vec2 a = level.goalZone[0], g = level.goalZone[2];
            t.game.createBeam(Vec2(a.x + 2, (a.y + g.y) / 2), Vec2(a.x + 8, (a.y + g.y) / 2));
            t.game.mCost = c.cost;
            t.key(Key::kSpace);
            t.game.update(nullptr, 1.0f / 60);
            ASSERT_TRUE(t.game.mFinished);
            EXPECT_EQ(t.game.mNewBest, c.best);
            EXPECT_EQ(std::isnan(t.game.bestScore()), !c.best);
        }
        EXPECT_EQ(std::filesystem::exists(dir.file("progress.txt")), c.best);
        if (c.best) {
            EXPECT_EQ(readFile(dir.file("progress.txt")),
                      "Fulcrix progress 1\n# The level last played and the best score of each "
                      "level.\nlevel 1\n" +
                          std::string(c.kept) + "end\n");
            LevelSession next(dir);
            EXPECT_EQ(next.game.bestScore(), INFINITY);
        }
    }
}

// The progress file names a level that the folder does not hold: the game starts on the first
// level, with the best scores the file keeps.
TEST(LevelGameTest, ALevelThatIsNotThereStartsOnTheFirst) {
    TempDir dir;
    writeFile(dir.file("progress.txt"), "Fulcrix progress 1\nlevel 77\nbest 2 5\nend\n");
    Logger::instance().write("mark");
    LevelSession t(dir);
    EXPECT_EQ(t.game.level().number, 1);
    EXPECT_EQ(t.game.mBestScores.at(2), 5.0f);
    EXPECT_EQ(countLogLines("mark"), 1);
    EXPECT_EQ(lastLogLines(1), "Creating Ground\n");
}

// A progress file that cannot be written (here a limit on the size of files, as a full disk): the
// old file stays as it was, no new file is left beside it, and play goes on.
TEST(LevelGameTest, AFailedWriteKeepsTheOldProgress) {
    TempDir dir;
    const std::string old = "Fulcrix progress 1\nlevel 1\nbest 2 5\nend\n";
    writeFile(dir.file("progress.txt"), old);
    LevelSession t(dir);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    limit.rlim_cur = 16; // bytes: less than any progress file
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    t.key(Key::kPageDown);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(t.game.level().number, 2);
    EXPECT_EQ(readFile(dir.file("progress.txt")), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"progress.txt"});
    t.key(Key::kPageDown); // written again once it can be
    EXPECT_NE(readFile(dir.file("progress.txt")).find("\nlevel 3\n"), std::string::npos);
}

// A machine kept in level 4 names its level in its file, and R rebuilds it there from level 1.
TEST(LevelGameTest, KeptMachineNamesItsLevelAndRebuildsThere) {
    TempDir dir;
    LevelSession t(dir);
    t.key(Key::kPageDown);
    t.key(Key::kPageDown);
    t.key(Key::kPageDown); // level 4
    t.makeBeam();
    t.key(Key::kSpace);
    t.key(Key::kSpace);
    EXPECT_EQ(readFile(dir.file("machine.txt")).rfind("Fulcrix machine 2\n", 0), 0u);
    Machine kept;
    FileError error;
    ASSERT_TRUE(readMachineFile(dir.file("machine.txt"), kept, error)) << error.what;
    EXPECT_EQ(kept.level, 4);

    LevelSession next(dir); // starts on level 4, the last played; step back to 1 first
    for (int i = 0; i < 3; ++i) {
        next.key(Key::kPageUp);
    }
    ASSERT_EQ(next.game.level().number, 1);
    next.key(Key::kR);
    EXPECT_EQ(next.game.level().number, 4);
    EXPECT_EQ(writeMachineText(next.game.machineNow()), writeMachineText(kept));

    // A machine of a level that is not there is refused like a bad file.
    kept.level = 77;
    writeFile(dir.file("machine.txt"), writeMachineText(kept));
    LevelSession third(dir);
    third.key(Key::kR);
    EXPECT_TRUE(third.game.mBeams.empty());
    EXPECT_EQ(lastLogLines(1), "Cannot rewind: the machine is for level 77, which is not there\n");
}

} // namespace
