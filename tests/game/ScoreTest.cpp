// fulcrix --score: a machine run without a window in steps of 1/60 s through the game's update.
// The same file gives the same output on one and on two threads, and the score of the banner that
// the game shows at the end of the same run.
#include "RewindSupport.h"

#include "game/CommandLine.h"
#include "game/Digest.h"
#include "game/Keys.h"
#include "game/Score.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/ThreadTuning.h"
#include "render/HudText.h"
#include "support/TestProcess.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

std::uint32_t bits(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

struct Output {
    int status = 0;
    std::string out;
    std::string err;
};

Output command(std::vector<const char*> args) {
    args.insert(args.begin(), "fulcrix");
    std::ostringstream out, err;
    Output result;
    result.status = runCommandLine(int(args.size()), args.data(), out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// A crowd of beams over the goal zone, one above the other, enough for the world's threads.
Machine crowd(int count) {
    GameSession maker;
    for (int i = 0; i < count; ++i) {
        const float y = 12.0f + 0.06f * float(i);
        const float x = 42.0f + float(i % 5);
        maker.game.createBeam({x, y}, {x + 4.0f + 0.01f * float(i % 7), y + 0.5f});
    }
    return maker.game.machineNow();
}

void expectSameRun(const ScoreRun& a, const ScoreRun& b) {
    EXPECT_EQ(a.reached, b.reached);
    EXPECT_EQ(bits(a.time), bits(b.time));
    EXPECT_EQ(bits(a.score), bits(b.score));
}

TEST(Score, TheSameOnOneAndOnTwoThreads) {
    const Machine machine = fallingIntoGoal();
    const ScoreRun one = runMachine(machine, [](PhysicsSystem& world) { world.setThreadCount(1); });
    ASSERT_TRUE(one.reached);
    // Two threads however few the beams, one beam a chunk: every phase that can run on the
    // worker does.
    const ScoreRun two = runMachine(machine, [](PhysicsSystem& world) {
        world.setThreadCount(2);
        Physics::ThreadTuning::setMinBodiesForThreads(world, 0);
        Physics::ThreadTuning::setBodiesPerChunk(world, 1);
    });
    expectSameRun(one, two);

    // A machine large enough for the world's own threshold.
    const Machine many = crowd(int(PhysicsSystem::kMinBodiesForThreads) + 16);
    const ScoreRun manyOne =
        runMachine(many, [](PhysicsSystem& world) { world.setThreadCount(1); });
    const ScoreRun manyTwo =
        runMachine(many, [](PhysicsSystem& world) { world.setThreadCount(2); });
    expectSameRun(manyOne, manyTwo);
}

TEST(Score, PrintsTheScoreAsTheBannerAndTheTimeAsTheTimeLine) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    writeFile(path, writeMachineText(fallingIntoGoal()));
    const Output scored = command({"--score", path.c_str()});
    EXPECT_EQ(scored.status, 0);
    EXPECT_EQ(scored.err, "");

    // The same machine played in a game through its input operations, at 60 frames a second:
    // the banner and the time line at the end of the run.
    GameSession played;
    played.game.mMachineFile = path;
    played.key(Key::kR);
    played.key(Key::kSpace);
    ASSERT_GT(framesToFinish(played.game, 7201), 0);
    const std::string banner = scoreText(score(played.game.mWeight, played.game.mCost)).text;
    const std::string timeLine =
        hudTexts(played.game.mWeight, played.game.mCost, played.game.mTime, true, true)[1].text;
    const std::string visibleBanner = banner.c_str();
    const std::string tail = " -- Press Return to restart!";
    ASSERT_EQ(visibleBanner.substr(visibleBanner.size() - tail.size()), tail);
    EXPECT_EQ(scored.out, visibleBanner.substr(0, visibleBanner.size() - tail.size()) + "\n" +
                              std::string(timeLine.c_str()) + "\n");
    EXPECT_EQ(scored.out, "Score: 125.641\nTime: 1.25\n");
}

// --digest hashes the end state: the line equals this test's own FNV-1a over the bytes of every
// beam's position, angle, momentum and angular momentum at the end of the same run played in a
// game, and any one of those floats one ulp off gives another digest.
TEST(Score, TheDigestHashesEveryFloatOfTheEndState) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    writeFile(path, writeMachineText(fallingIntoGoal()));
    const Output scored = command({"--score", path.c_str(), "--digest"});
    ASSERT_EQ(scored.status, 0);
    const std::size_t at = scored.out.find("Digest: ");
    ASSERT_NE(at, std::string::npos) << scored.out;
    const std::string line = scored.out.substr(at);

    GameSession played;
    played.game.mMachineFile = path;
    played.key(Key::kR);
    played.key(Key::kSpace);
    ASSERT_GT(framesToFinish(played.game, 7201), 0);
    const auto stateFloats = [](Physics::Body& beam) {
        Physics::BodyState& s = beam.mCurrent;
        return std::vector<float*>{&s.position.x, &s.position.y, &s.angle,
                                   &s.momentum.x, &s.momentum.y, &s.angularMomentum};
    };
    std::vector<unsigned char> bytes;
    for (Physics::Body* beam : played.game.mBeams) {
        for (const float* value : stateFloats(*beam)) {
            for (int byte = 0; byte < 4; ++byte) {
                bytes.push_back((bits(*value) >> (8 * byte)) & 0xffu);
            }
        }
    }
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(line, "Digest: " + std::string(hex) + "\n");

    for (Physics::Body* beam : played.game.mBeams) {
        for (float* value : stateFloats(*beam)) {
            const float kept = *value;
            *value = std::nextafter(kept, INFINITY);
            EXPECT_NE("Digest: " + digestText(machineDigest(played.game.mBeams)) + "\n", line);
            *value = kept;
        }
    }
    EXPECT_EQ("Digest: " + digestText(machineDigest(played.game.mBeams)) + "\n", line);
}

TEST(Score, AMachineThatNeverArrivesIsNotScored) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    writeFile(path, writeMachineText(restingOnTheFloor()));
    const Output scored = command({"--score", path.c_str()});
    EXPECT_EQ(scored.status, 1);
    EXPECT_EQ(scored.out, "Goal not reached in 120 s\n");
    EXPECT_EQ(scored.err, "");
    // 120 s of game time were run: the goal test saw the machine at 120 s, and the run ended
    // with that frame's step: 7201 frames of 1/60 s, added up in a float as the clock adds them.
    const ScoreRun run = runMachine(restingOnTheFloor());
    EXPECT_FALSE(run.reached);
    EXPECT_GE(run.time, 120.0f);
    float clock = 0.0f;
    for (int frame = 0; frame <= 120 * 60; ++frame) {
        clock += 1.0f / 60.0f;
    }
    EXPECT_EQ(run.time, clock);
}

TEST(Score, AnEmptyMachineArrivesAtOnce) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    writeFile(path, writeMachineText(Machine()));
    const Output scored = command({"--score", path.c_str()});
    EXPECT_EQ(scored.status, 0);
    EXPECT_EQ(scored.out, "Score: 0\nTime: 0\n");
}

TEST(Score, ABadFileIsOneLineOnStandardError) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    writeFile(path, "Fulcrix machine 1\nweight 1\ncost x\n");
    const Output bad = command({"--score", path.c_str()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "fulcrix: " + path + ":3: \"x\" is not a number\n");

    const Output missing = command({"--score", "no/such/machine.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "fulcrix: no/such/machine.txt: cannot be opened: No such file or directory\n");
}

TEST(Score, HelpListsTheOptionsAndTheKeysAndAnUnknownOptionIsRefused) {
    const Output help = command({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part : {"--score SOURCE", "--digest", "--link FILE", "--help", "Space", "  L ",
                             "Return", "Escape", "  R ", "  B ", "  G ", "Delete", "left button",
                             "right button", "machine.txt", "Goal not reached in 120 s"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    for (const std::vector<const char*>& args :
         std::vector<std::vector<const char*>>{{"--scores", "x"},
                                               {"-s"},
                                               {"--score"},
                                               {"--score", "a", "b"},
                                               {"--help", "me"},
                                               {"play", "now"}}) {
        const Output refused = command(args);
        EXPECT_EQ(refused.status, 2) << args[0];
        EXPECT_EQ(refused.out, "");
        // One line naming what is wrong and pointing to --help, not the whole usage.
        EXPECT_EQ(refused.err.rfind("fulcrix: ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find(args[0]), std::string::npos) << refused.err;
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
        EXPECT_NE(refused.err.find("see fulcrix --help"), std::string::npos) << refused.err;
    }
}

} // namespace

namespace {

TEST(RewindHelpLine, BelowTheFourHelpLinesInTheirStyle) {
    const HudText line = rewindHelpText();
    EXPECT_EQ(line.text, "R - rewind to the last start");
    EXPECT_EQ(line.x, 0.0f);
    EXPECT_EQ(line.y, 46.0f);
    // The four help lines and the other texts are as they were: the line is not among them.
    for (const HudText& text : hudTexts(1, 2, 3, true, false)) {
        EXPECT_NE(text.text, line.text);
    }
}

} // namespace
