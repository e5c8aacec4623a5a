// The machine file's reader and writer: the text, numbers that read back bit for bit, comments and
// line ends, the limits, and the atomic write.
#include "RewindSupport.h"

#include "support/MachineFiles.h"
#include "support/TestProcess.h"

#include "game/TextFile.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>

namespace {

// Returns the float's raw bit pattern through memcpy, so comparisons see the bits themselves:
// -0.0f and 0.0f differ here, though they compare equal as floats.
std::uint32_t bits(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// Every float of the two machines has the same bits, every index and flag the same value.
void expectSameMachine(const Machine& a, const Machine& b) {
    // Bits, not float values, so a writer that drops the sign of a zero still fails.
    EXPECT_EQ(bits(a.weight), bits(b.weight));
    EXPECT_EQ(bits(a.cost), bits(b.cost));
    // ASSERT rather than EXPECT, because the loop below indexes b.beams by a's size and must not
    // run past b's end.
    ASSERT_EQ(a.beams.size(), b.beams.size());
    for (std::size_t i = 0; i < a.beams.size(); ++i) {
        const MachineBeam& p = a.beams[i];
        const MachineBeam& q = b.beams[i];
        EXPECT_EQ(bits(p.mass), bits(q.mass)) << "beam " << i;
        // Each braced pair copies one field from both beams, so a single loop checks all six state
        // floats.
        for (const auto& [x, y] : {std::pair{p.state.position.x, q.state.position.x},
                                   std::pair{p.state.position.y, q.state.position.y},
                                   std::pair{p.state.angle, q.state.angle},
                                   std::pair{p.state.momentum.x, q.state.momentum.x},
                                   std::pair{p.state.momentum.y, q.state.momentum.y},
                                   std::pair{p.state.angularMomentum, q.state.angularMomentum}}) {
            EXPECT_EQ(bits(x), bits(y)) << "beam " << i;
        }
        // Stops here when the corner counts differ, for the same reason as the beam count.
        ASSERT_EQ(p.outline.size(), q.outline.size());
        for (std::size_t c = 0; c < p.outline.size(); ++c) {
            EXPECT_EQ(bits(p.outline[c].x), bits(q.outline[c].x));
            EXPECT_EQ(bits(p.outline[c].y), bits(q.outline[c].y));
        }
    }
    ASSERT_EQ(a.springs.size(), b.springs.size());
    for (std::size_t i = 0; i < a.springs.size(); ++i) {
        const MachineSpring& p = a.springs[i];
        const MachineSpring& q = b.springs[i];
        // Beam indices are compared as numbers, not bits.
        EXPECT_EQ(p.beamA, q.beamA);
        EXPECT_EQ(p.beamB, q.beamB);
        for (const auto& [x, y] :
             {std::pair{p.stiffness, q.stiffness}, std::pair{p.damping, q.damping},
              std::pair{p.restLength, q.restLength}, std::pair{p.anchorA.x, q.anchorA.x},
              std::pair{p.anchorA.y, q.anchorA.y}, std::pair{p.anchorB.x, q.anchorB.x},
              std::pair{p.anchorB.y, q.anchorB.y}}) {
            EXPECT_EQ(bits(x), bits(y)) << "spring " << i;
        }
    }
    ASSERT_EQ(a.engines.size(), b.engines.size());
    for (std::size_t i = 0; i < a.engines.size(); ++i) {
        const MachineEngine& p = a.engines[i];
        const MachineEngine& q = b.engines[i];
        EXPECT_EQ(p.beam, q.beam);
        EXPECT_EQ(p.enabled, q.enabled);
        for (const auto& [x, y] :
             {std::pair{p.axle.x, q.axle.x}, std::pair{p.axle.y, q.axle.y},
              std::pair{p.driveTorque, q.driveTorque}, std::pair{p.maxSpeed, q.maxSpeed}}) {
            EXPECT_EQ(bits(x), bits(y)) << "engine " << i;
        }
    }
    // motors is the order in which springs and engines act, interleaved; the whole sequence must
    // match, not just the counts.
    EXPECT_EQ(a.motors, b.motors);
}

// Builds a beam whose outline is a rectangle 2 * corner wide and 2 high, centred on its own
// origin, with corners listed (-corner, -1), (-corner, 1), (corner, 1), (corner, -1).
MachineBeam beamOf(float mass, const Physics::BodyState& state, float corner) {
    MachineBeam beam;
    beam.mass = mass;
    beam.state = state;
    beam.outline = {{-corner, -1}, {-corner, 1}, {corner, 1}, {corner, -1}};
    return beam;
}

// Worked through fallingIntoGoal: the beams span x 45..53 and 46..52, so their centres are at x
// 49, their corners at ±4 and ±3, and their masses 8 + 6 give weight 14; the engine line comes
// before the spring because it was placed first; the spring's anchors (1, 0) and (1, 0) and rest
// length 3 follow from (50, 33) and (50, 36).
TEST(MachineFile, TheTextOfAMachine) {
    EXPECT_EQ(writeMachineText(fallingIntoGoal()),
              "Fulcrix machine 1\n"
              "# The machine as it stood when the simulation last started; R in Fulcrix rebuilds\n"
              "# it. Every number reads back as the same 32-bit float. Lengths in world units,\n"
              "# angles in radians (counter-clockwise), mass in kg; see Fulcrix's README.\n"
              "weight 14\n"
              "cost 156\n"
              "beams 2\n"
              "springs 1\n"
              "engines 1\n"
              "# beam INDEX MASS X Y ANGLE MOMENTUM-X MOMENTUM-Y ANGULAR-MOMENTUM, then the four\n"
              "#   corners (X Y) in the beam's own frame\n"
              "beam 0 8 49 33 0 0 0 0 -4 -1 -4 1 4 1 4 -1\n"
              "beam 1 6 49 36 0 0 0 0 -3 -1 -3 1 3 1 3 -1\n"
              "# in the order they act:\n"
              "# spring BEAM-A BEAM-B STIFFNESS DAMPING REST-LENGTH ANCHOR-A (X Y) ANCHOR-B (X Y)\n"
              "# engine BEAM AXLE (X Y) DRIVE-TORQUE MAX-SPEED ON (1 on, 0 off)\n"
              "engine 0 0 0 -400 3.1415927 1\n"
              "spring 0 1 900 4 3 1 0 1 0\n"
              "end\n");
}

// Keeps the test text kFallingIntoGoal in step with the machine the game's tools build: it must
// parse to the identical machine.
TEST(MachineFile, TheFileOfTheTestsIsTheGamesMachine) {
    Machine read;
    FileError error;
    ASSERT_TRUE(readMachineText(kFallingIntoGoal, read, error))
        << describeFileError("kFallingIntoGoal", error);
    expectSameMachine(read, fallingIntoGoal());
}

// Signed zeros, subnormals, the extremes and decimals with no exact float form; each beam draws 15
// values, so these land in the first two beams.
TEST(MachineFile, EveryFloatReadsBackBitForBit) {
    const float awkward[] = {
        -0.0f,           0.0f,         0.1f,        1.0f / 3.0f, 3.1415927f,   FLT_MIN,
        -FLT_MIN,        FLT_MAX,      -FLT_MAX,    FLT_EPSILON, 1e-45f,       -1e-45f,
        1.17549421e-38f, 123456789.0f, 16777217.0f, 9.82f,       -9.82f,       0.30000001f,
        7.0000005f,      1e10f,        2.5e-20f,    65504.0f,    0.016666668f, 59.999996f};
    // A fixed seed, so the random floats are the same on every run and a failure repeats.
    std::mt19937 random(17);
    Machine machine;
    // The init-captured counter walks the awkward list once; after that every value comes from
    // random bits, with NaN and infinity redrawn because the checker refuses non-finite numbers.
    auto next = [&, i = std::size_t(0)]() mutable {
        if (i < std::size(awkward)) {
            return awkward[i++];
        }
        // Then floats of every exponent, from random bits.
        for (;;) {
            const std::uint32_t b = random();
            float value;
            std::memcpy(&value, &b, sizeof value);
            if (std::isfinite(value)) {
                return value;
            }
        }
    };
    float weight = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Physics::BodyState state;
        state.position = Vec2(next(), next());
        state.angle = next();
        state.momentum = Vec2(next(), next());
        state.angularMomentum = next();
        // A positive mass that stays small: even FLT_MAX times 1e-30 is under 4e8, so 200 masses
        // sum to a finite weight.
        const float mass = 0.01f + std::fabs(next()) * 1e-30f;
        MachineBeam beam = beamOf(mass, state, 1.0f);
        for (Vec2& corner : beam.outline) {
            corner = Vec2(next(), next());
        }
        machine.beams.push_back(beam);
        // The weight is summed from the same masses, so it agrees with the masses' sum; the writer
        // test below shows that a mismatch is refused.
        weight += mass;
    }
    machine.weight = weight;
    machine.cost = std::fabs(next());
    // Springs link beams i and i + 1 and engines sit on beams 199 - i, all valid among the 200
    // beams; pushing a spring and then an engine interleaves motors, so the order of action itself
    // is tested.
    for (int i = 0; i < 30; ++i) {
        MachineSpring spring{std::size_t(i),       std::size_t(i + 1),  next(), next(), next(),
                             Vec2(next(), next()), Vec2(next(), next())};
        machine.springs.push_back(spring);
        machine.motors.push_back(Machine::Motor::kSpring);
        MachineEngine engine{std::size_t(199 - i), Vec2(next(), next()), next(), next(),
                             i % 2 == 0};
        machine.engines.push_back(engine);
        machine.motors.push_back(Machine::Motor::kEngine);
    }
    FileError error;
    // Checked before writing, so a failure blames the machine built here rather than the writer or
    // reader.
    ASSERT_TRUE(checkMachine(machine, error)) << error.what;

    const std::string text = writeMachineText(machine);
    Machine read;
    ASSERT_TRUE(readMachineText(text, read, error)) << describeFileError("text", error);
    expectSameMachine(read, machine);
    // Writing the machine read back gives the same bytes.
    EXPECT_EQ(writeMachineText(read), text);
}

// Each line end becomes trailing blanks, a CR LF, a blank line and a comment line, and each space
// becomes " \t ": "weight 14\n" turns into "weight \t 14  \t\r\n\n# a comment of the player's\n".
TEST(MachineFile, CommentsBlankLinesSpacesAndWindowsLineEndsAreRead) {
    const Machine machine = fallingIntoGoal();
    std::string text;
    for (char c : writeMachineText(machine)) {
        if (c == '\n') {
            text += "  \t\r\n\n# a comment of the player's\n";
        } else if (c == ' ') {
            text += " \t ";
        } else {
            text += c;
        }
    }
    Machine read;
    FileError error;
    ASSERT_TRUE(readMachineText(text, read, error)) << describeFileError("text", error);
    expectSameMachine(read, machine);

    // The same without the last line end.
    std::string cut = writeMachineText(machine);
    // Drops the final '\n' after "end".
    cut.pop_back();
    ASSERT_TRUE(readMachineText(cut, read, error)) << describeFileError("text", error);
    expectSameMachine(read, machine);
}

TEST(MachineFile, AMachineAtEveryLimitFitsInAFile) {
    // The longest numbers there are, everywhere.
    const float longest = -1.17549435e-38f;
    // And the shortest machine, line by line (its comments aside).
    std::string empty;
    // Keeps only the lines that do not start with '#': rfind with position 0 matches only at the
    // start.
    std::istringstream emptyLines(writeMachineText(Machine()));
    for (std::string line; std::getline(emptyLines, line);) {
        empty += line.rfind('#', 0) == 0 ? "" : line + "\n";
    }
    EXPECT_EQ(empty, "Fulcrix machine 1\nweight 0\ncost 0\nbeams 0\nsprings 0\nengines 0\nend\n");
    Machine machine;
    Physics::BodyState state;
    state.position = Vec2(longest, longest);
    state.angle = longest;
    state.momentum = Vec2(longest, longest);
    state.angularMomentum = longest;
    const float mass = 0.011111111f;
    float weight = 0.0f;
    for (std::size_t i = 0; i < MachineLimits::kMaxBeams; ++i) {
        MachineBeam beam = beamOf(mass, state, 1.0f);
        for (Vec2& corner : beam.outline) {
            corner = Vec2(longest, longest);
        }
        machine.beams.push_back(beam);
        weight += mass;
    }
    machine.weight = weight;
    machine.cost = 1.11111111e+30f;
    // Every spring joins the last two beams and every engine drives the last beam, so each index
    // has the most digits the limits allow; this needs kMaxBeams of at least 2.
    const std::size_t last = MachineLimits::kMaxBeams - 1;
    for (std::size_t i = 0; i < MachineLimits::kMaxSprings; ++i) {
        machine.springs.push_back(MachineSpring{last, last - 1, longest, longest, longest,
                                                Vec2(longest, longest), Vec2(longest, longest)});
        machine.motors.push_back(Machine::Motor::kSpring);
    }
    for (std::size_t i = 0; i < MachineLimits::kMaxEngines; ++i) {
        machine.engines.push_back(
            MachineEngine{last, Vec2(longest, longest), longest, longest, true});
        machine.motors.push_back(Machine::Motor::kEngine);
    }
    const std::string text = writeMachineText(machine);
    // Prints the size so the margin under the limit can be seen in the test log.
    std::printf("a machine at every limit takes %zu bytes (limit %zu)\n", text.size(),
                MachineLimits::kMaxFileBytes);
    EXPECT_LE(text.size(), MachineLimits::kMaxFileBytes);
    Machine read;
    FileError error;
    ASSERT_TRUE(readMachineText(text, read, error)) << describeFileError("text", error);
    EXPECT_EQ(read.beams.size(), MachineLimits::kMaxBeams);

    // One more of anything is refused, by the reader and by the writer.
    machine.engines.push_back(machine.engines.back());
    machine.motors.push_back(Machine::Motor::kEngine);
    EXPECT_FALSE(checkMachine(machine, error));
    EXPECT_EQ(error.what, "10001 engines: a machine file holds at most 10000");
    EXPECT_FALSE(readMachineText(writeMachineText(machine), read, error));
    EXPECT_EQ(describeFileError("m", error),
              "m:9: 10001 engines: a machine file holds at most 10000");
}

TEST(MachineFile, ErrorsAreOneLineOfPrintableText) {
    const std::string text =
        std::string("Fulcrix machine 1\nweight \x01\x02\x1b[31m") + std::string(200, 'x') + "\n";
    Machine read;
    FileError error;
    ASSERT_FALSE(readMachineText(text, read, error));
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.what, "\"???[31mxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a number");
}

// A NaN momentum makes writeMachineFile refuse, and the old bytes must stay in the file.
TEST(MachineFile, TheWriterRefusesWhatTheReaderWouldAndLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    writeFile(path, "old\n");
    Machine machine = fallingIntoGoal();
    machine.beams[1].state.momentum.x = std::numeric_limits<float>::quiet_NaN();
    std::string reason;
    EXPECT_FALSE(writeMachineFile(path, machine, reason));
    EXPECT_EQ(reason, "the machine cannot be kept in a file: beam 1: its position, angle or "
                      "motion is not finite");
    EXPECT_EQ(readFile(path), "old\n");

    machine = fallingIntoGoal();
    machine.weight = 13.0f;
    EXPECT_FALSE(writeMachineFile(path, machine, reason));
    EXPECT_EQ(reason, "the machine cannot be kept in a file: a weight of 13 kg, but the beams' "
                      "masses sum to 14 kg");

    machine = fallingIntoGoal();
    ASSERT_TRUE(writeMachineFile(path, machine, reason)) << reason;
    EXPECT_EQ(readFile(path), writeMachineText(machine));
    std::size_t entries = 0;
    // Only machine.txt may remain: the new text is written aside and renamed over it, so no side
    // file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "the new file was renamed over the old one";
}

TEST(MachineFile, ANewFileGetsTheModeOfANewFile) {
    TempDir dir;
    const std::string path = dir.file("machine.txt");
    std::string reason;
    // With umask 022 a new file made with mode 0666 ends up 0644; the umask is process-wide, so
    // the old one is restored at once.
    const mode_t old = umask(022);
    ASSERT_TRUE(writeMachineFile(path, fallingIntoGoal(), reason)) << reason;
    umask(old);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0644));
}

// The words of the system's errors are glibc's, which the WebAssembly build's own table repeats.
TEST(TextFile, SystemErrorsReadInGlibcsWords) {
    for (int error = 1; error < 134; ++error) {
        // Copied before strerror runs again: glibc frees the text of an unknown number then.
        const std::string ours = systemErrorText(error);
        // Each number is compared separately, so a mismatch names the error number.
        EXPECT_EQ(ours, std::strerror(error)) << error;
    }
}

} // namespace
