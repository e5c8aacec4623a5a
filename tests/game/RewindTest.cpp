// R rewinds to the machine last started, kept in memory and in machine.txt: through the game's
// input operations, in every state of the run, across a pause and an edit, after Return, before
// any start, across two game objects as two sessions, with a run directory that cannot be
// written, and with every kind of bad file. A rewound machine runs bit for bit as it did from its
// start, and a game that keeps its machine runs exactly as one that does not.
#include "RewindSupport.h"

#include "game/Keys.h"
#include "kernel/Logger.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "support/TestProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A game whose machine file lies in a directory of its own.
class RewindTest : public GameTest {
protected:
    RewindTest() { game.mMachineFile = dir.file("machine.txt"); }

    // Space from Editing, after noting the machine as it starts.
    std::string start() {
        EXPECT_TRUE(game.mPaused && !game.mFinished) << "Space should start the run";
        const std::string atStart = machineText(game);
        key(Key::kSpace);
        return atStart;
    }

    TempDir dir;
};

std::string lastLogLine() {
    const std::string lines = lastLogLines(1);
    return lines.empty() ? "" : lines.substr(0, lines.size() - 1);
}

// The machine as it was at its start, rebuilt in Editing at time 0.
void expectRewoundTo(const Fulcrix& game, const std::string& atStart) {
    EXPECT_TRUE(game.mPaused);
    EXPECT_FALSE(game.mFinished);
    EXPECT_EQ(game.mTime, 0.0f);
    EXPECT_EQ(machineText(game), atStart);
}

// --- In each state of the run ------------------------------------------------------------------

TEST_F(RewindTest, InRunningRebuildsTheStartAndRunsItBitForBit) {
    buildToolMachine(*this);
    const std::string atStart = start();
    const std::uint64_t first = runFrames(game, 240);
    ASSERT_FALSE(game.mFinished);

    key(Key::kR); // while running
    expectRewoundTo(game, atStart);
    for (int i = 0; i < 10; ++i) {
        game.update(nullptr, kFrame); // paused frames, as after any build
    }
    EXPECT_EQ(start(), atStart);
    EXPECT_EQ(runFrames(game, 240), first);
}

TEST_F(RewindTest, InEditingAfterAPauseRebuildsTheStart) {
    buildToolMachine(*this);
    const std::string atStart = start();
    const std::uint64_t first = runFrames(game, 60);
    key(Key::kSpace); // paused in mid-fall
    runFrames(game, 5);
    ASSERT_TRUE(game.mPaused && !game.mFinished);
    ASSERT_NE(machineText(game), atStart);

    key(Key::kR);
    expectRewoundTo(game, atStart);
    start();
    EXPECT_EQ(runFrames(game, 60), first);
}

TEST_F(RewindTest, InFinishedRebuildsTheStartAndFinishesAgainAtTheSameTime) {
    writeFile(game.mMachineFile, writeMachineText(fallingIntoGoal()));
    key(Key::kR); // before any start: the file's machine
    ASSERT_EQ(game.mBeams.size(), 2u);
    runFrames(game, 3);
    const std::string atStart = start();
    Digest first;
    const int frames = framesToFinish(game, 600, &first);
    ASSERT_GT(frames, 1) << "the machine should fall into the goal";
    const float time = game.mTime;

    key(Key::kR); // finished
    expectRewoundTo(game, atStart);
    runFrames(game, 3);
    start();
    Digest again;
    EXPECT_EQ(framesToFinish(game, 600, &again), frames);
    EXPECT_EQ(game.mTime, time);
    EXPECT_EQ(again.hash, first.hash);
}

TEST_F(RewindTest, AcrossAPauseAndAnEditKeepsTheMachineInMidFallAsItResumed) {
    buildToolMachine(*this);
    start();
    runFrames(game, 40);
    key(Key::kSpace); // paused in mid-fall
    runFrames(game, 5);
    // An edit: a fourth beam with an engine, then the run resumes.
    click(MouseButton::kLeft, {3, 28}, {8, 28});
    keyAt(Key::kB, {5, 28});
    moveTo({30, 45});
    runFrames(game, 5);
    const std::string atResume = start();
    const float resumedAt = game.mTime;
    ASSERT_GT(resumedAt, 0.0f);
    const std::uint64_t resumed = runFrames(game, 150, false);

    bool moving = false;
    for (const Physics::Body* beam : game.mBeams) {
        moving = moving || beam->mCurrent.momentum != Vec2();
    }
    ASSERT_TRUE(moving);
    key(Key::kR);
    expectRewoundTo(game, atResume);
    bool keptMoving = false;
    for (const Physics::Body* beam : game.mBeams) {
        keptMoving = keptMoving || beam->mCurrent.momentum != Vec2();
    }
    EXPECT_TRUE(keptMoving) << "the machine is kept with its momentum in mid-fall";
    EXPECT_EQ(game.mBeams.size(), 4u);
    EXPECT_EQ(game.mEngines.size(), 3u);
    runFrames(game, 5);
    start();
    EXPECT_EQ(runFrames(game, 150, false), resumed) << "the same states, the clock from 0";
}

TEST_F(RewindTest, AfterReturnRebuildsTheMachineLastStarted) {
    buildToolMachine(*this);
    const std::string atStart = start();
    const std::uint64_t first = runFrames(game, 90);
    key(Key::kReturn); // running: the empty world finishes in the next update
    runFrames(game, 2);
    ASSERT_TRUE(game.mFinished);
    ASSERT_TRUE(game.mBeams.empty());

    key(Key::kR);
    expectRewoundTo(game, atStart);
    start();
    EXPECT_EQ(runFrames(game, 90), first);
}

TEST_F(RewindTest, AgainAndAgainGivesTheSameRun) {
    buildToolMachine(*this);
    const std::string atStart = start();
    const std::uint64_t first = runFrames(game, 100);
    for (int round = 0; round < 3; ++round) {
        key(Key::kR);
        key(Key::kR); // twice in a row: the same machine
        expectRewoundTo(game, atStart);
        start();
        EXPECT_EQ(runFrames(game, 100), first) << "round " << round;
    }
}

// --- Before any start ---------------------------------------------------------------------------

TEST_F(RewindTest, BeforeAnyStartWithNoFileDoesNothing) {
    buildToolMachine(*this);
    const std::string before = wholeGameText(game);
    const int lines = countLogLines("Creating Ground");
    key(Key::kR);
    EXPECT_EQ(wholeGameText(game), before);
    EXPECT_EQ(countLogLines("Creating Ground"), lines) << "the world was not cleared";
    EXPECT_EQ(lastLogLine(), "Cannot rewind: " + game.mMachineFile +
                                 ": cannot be opened: No such file or directory");
}

TEST_F(RewindTest, BeforeAnyStartWithoutAFileNameDoesNothingAndLogsNothing) {
    game.mMachineFile.clear();
    buildToolMachine(*this);
    const std::string before = wholeGameText(game);
    Logger::instance().write("mark");
    key(Key::kR);
    EXPECT_EQ(wholeGameText(game), before);
    EXPECT_EQ(lastLogLine(), "mark");
}

// --- The file between sessions -----------------------------------------------------------------

TEST_F(RewindTest, TheKeptFileCarriesTheMachineIntoTheNextSession) {
    std::string atStart;
    std::uint64_t first = 0;
    {
        GameSession session;
        session.game.mMachineFile = game.mMachineFile;
        buildToolMachine(session);
        atStart = machineText(session.game);
        session.key(Key::kSpace);
        first = runFrames(session.game, 200);
        EXPECT_EQ(readFile(game.mMachineFile), writeMachineText(*session.game.mKept));
    }

    // The next session starts empty, as always; R brings back the last session's machine.
    GameSession next;
    next.game.mMachineFile = game.mMachineFile;
    EXPECT_TRUE(next.game.mBeams.empty());
    EXPECT_EQ(next.game.mWeight, 0.0f);
    next.key(Key::kR);
    EXPECT_EQ(machineText(next.game), atStart);
    next.key(Key::kSpace);
    EXPECT_EQ(runFrames(next.game, 200), first);
}

TEST_F(RewindTest, EveryStartReplacesTheFileWithTheMachineAsItStarts) {
    buildToolMachine(*this);
    start();
    const std::string firstFile = readFile(game.mMachineFile);
    runFrames(game, 30);
    key(Key::kSpace);
    click(MouseButton::kLeft, {3, 28}, {8, 28});
    moveTo({30, 45});
    start();
    const std::string secondFile = readFile(game.mMachineFile);
    EXPECT_NE(secondFile, firstFile);
    EXPECT_EQ(secondFile, writeMachineText(game.machineNow()));
    // Space in Finished or into a pause does not keep anything.
    key(Key::kSpace);
    runFrames(game, 3);
    EXPECT_EQ(readFile(game.mMachineFile), secondFile);
    // Only the file and no scratch file is left in its directory.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "machine.txt");
    }
    EXPECT_EQ(files, 1u);
}

// --- Keeping changes nothing -------------------------------------------------------------------

// Two games given the same session, one keeping its machine in a file, one keeping nothing at all
// (no file name, and nothing in memory that R could use): their runs are identical.
TEST_F(RewindTest, KeepingTheMachineChangesNothingInTheRun) {
    GameSession quiet;
    quiet.game.mMachineFile.clear();
    for (GameSession* session : {static_cast<GameSession*>(this), &quiet}) {
        buildToolMachine(*session);
        session->key(Key::kSpace);
    }
    EXPECT_EQ(machineText(game), machineText(quiet.game));
    EXPECT_EQ(runFrames(game, 120), runFrames(quiet.game, 120));
    for (GameSession* session : {static_cast<GameSession*>(this), &quiet}) {
        session->key(Key::kSpace);
        session->click(MouseButton::kLeft, {3, 28}, {8, 28});
        session->moveTo({30, 45});
        session->key(Key::kSpace);
    }
    EXPECT_EQ(runFrames(game, 120), runFrames(quiet.game, 120));
    EXPECT_EQ(machineText(game), machineText(quiet.game));
}

TEST_F(RewindTest, AFailedWriteLogsOneLineChangesNothingAndRStillRewinds) {
    // The run directory is a file: nothing can be created in it.
    writeFile(dir.file("not-a-directory"), "");
    game.mMachineFile = dir.file("not-a-directory/machine.txt");
    GameSession twin;
    twin.game.mMachineFile.clear();
    buildToolMachine(*this);
    buildToolMachine(twin);
    const std::string atStart = machineText(game);

    Logger::instance().write("mark");
    key(Key::kSpace);
    twin.key(Key::kSpace);
    EXPECT_EQ(lastLogLines(2), "mark\nCannot keep the machine in " + game.mMachineFile +
                                   ": cannot create a new file beside it: Not a directory\n");
    EXPECT_EQ(machineText(game), machineText(twin.game));
    EXPECT_EQ(runFrames(game, 100), runFrames(twin.game, 100));

    key(Key::kR); // the machine is kept in memory all the same
    expectRewoundTo(game, atStart);
}

TEST_F(RewindTest, AMachineBeyondTheFilesLimitsIsKeptInMemoryOnly) {
    writeFile(game.mMachineFile, "old\n");
    for (std::size_t i = 0; i <= MachineLimits::kMaxBeams; ++i) {
        game.createBeam({4, 10}, {8, 10});
    }
    Logger::instance().write("mark");
    key(Key::kSpace);
    EXPECT_EQ(lastLogLines(2),
              "mark\nCannot keep the machine in " + game.mMachineFile +
                  ": the machine cannot be kept in a file: 10001 beams: a machine file holds at "
                  "most 10000\n");
    EXPECT_EQ(readFile(game.mMachineFile), "old\n");
    key(Key::kR);
    EXPECT_EQ(game.mBeams.size(), MachineLimits::kMaxBeams + 1);
}

// The run directory is read-only: as an ordinary user the directory's mode says so; as root, which
// may write anywhere, the check runs in a child process that becomes the user nobody.
TEST_F(RewindTest, AReadOnlyRunDirectoryKeepsTheOldFileAndLogsOneLine) {
    namespace fs = std::filesystem;
    TempDir base;
    const std::string run = base.file("run");
    fs::create_directory(run);
    const std::string path = run + "/machine.txt";
    const std::string old = writeMachineText(restingOnTheFloor());
    writeFile(path, old);
    fs::permissions(base.path(), fs::perms(0755));
    fs::permissions(path, fs::perms(0644));
    fs::permissions(run, fs::perms(0555));
    const std::string expectedLine = "Cannot keep the machine in " + path +
                                     ": cannot create a new file beside it: Permission denied";

    auto keepAndRewind = [&]() -> int {
        GameSession session;
        session.game.mMachineFile = path;
        buildToolMachine(session);
        const std::string atStart = machineText(session.game);
        session.key(Key::kSpace);
        runFrames(session.game, 30);
        session.key(Key::kR);
        return machineText(session.game) == atStart ? 0 : 3;
    };

    Logger::instance().write("mark");
    if (geteuid() != 0) {
        EXPECT_EQ(keepAndRewind(), 0);
    } else {
        // The log is open already; the child writes its line into the same file.
        Child child([&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(4);
            }
            if (access(run.c_str(), W_OK) == 0) {
                _exit(5); // the directory should not be writable for nobody
            }
            _exit(keepAndRewind());
        });
        int status = 0;
        ASSERT_TRUE(child.wait(60, status));
        EXPECT_EQ(describeStatus(status), "exit 0");
    }
    fs::permissions(run, fs::perms(0755));
    EXPECT_EQ(readFile(path), old) << "the old file is kept";
    EXPECT_EQ(countLogLines(expectedLine), 1);
    EXPECT_EQ(fs::directory_iterator(run)->path(), fs::path(path)) << "no scratch file is left";
}

// The file cannot be replaced (machine.txt is a directory with a file in it), or the new one
// cannot be written (the disk is full: a child whose files may not grow past a small size, with
// the signal of that limit ignored, so the write fails instead). Each logs one line, keeps what
// was there and leaves no scratch file beside it.
TEST_F(RewindTest, AFailedReplaceOrWriteKeepsTheOldFileAndLeavesNoScratchFile) {
    namespace fs = std::filesystem;
    const std::string path = game.mMachineFile;
    const std::string old = writeMachineText(restingOnTheFloor());
    struct Case {
        const char* what;
        bool directory; // else the full disk
        std::string line;
    };
    const Case cases[] = {
        {"machine.txt is a directory that holds a file", true,
         "Cannot keep the machine in " + path + ": cannot replace it: Is a directory"},
        {"the disk is full", false,
         "Cannot keep the machine in " + path + ": cannot write it: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        if (c.directory) {
            fs::create_directory(path);
            writeFile(path + "/inside", old);
        } else {
            writeFile(path, old);
        }
        if (c.directory) {
            buildToolMachine(*this);
            Logger::instance().write("mark");
            key(Key::kSpace);
        } else {
            // The log goes on growing in the child: files may grow a little past its size, and the
            // machine is made larger than that.
            const std::uintmax_t logSize = fs::file_size("log.txt");
            Child child([&] {
                const rlim_t limit = rlim_t(logSize) + 4096;
                const rlimit size{limit, limit};
                if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &size) != 0) {
                    _exit(4);
                }
                GameSession session;
                session.game.mMachineFile = path;
                while (writeMachineText(session.game.machineNow()).size() <= limit &&
                       session.game.mBeams.size() < MachineLimits::kMaxBeams) {
                    for (int i = 0; i < 100; ++i) {
                        session.game.createBeam({4, 10}, {8, 10});
                    }
                }
                Logger::instance().write("mark");
                session.key(Key::kSpace);
                _exit(writeMachineText(session.game.machineNow()).size() > limit ? 0 : 5);
            });
            int status = 0;
            ASSERT_TRUE(child.wait(60, status));
            EXPECT_EQ(describeStatus(status), "exit 0");
        }
        EXPECT_EQ(lastLogLines(2), "mark\n" + c.line + "\n");
        if (c.directory) {
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_EQ(readFile(path + "/inside"), old) << "what was there is kept";
        } else {
            EXPECT_EQ(readFile(path), old) << "the old file is kept";
        }
        std::size_t entries = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            ++entries;
            EXPECT_EQ(entry.path(), fs::path(path)) << "no scratch file is left";
        }
        EXPECT_EQ(entries, 1u);
    }
}

// --- Tools and settings at R, as at Return ------------------------------------------------------

TEST_F(RewindTest, DragAndSpringInProgressEndAsAtReturn) {
    GameSession byReturn;
    for (GameSession* session : {static_cast<GameSession*>(this), &byReturn}) {
        buildToolMachine(*session);
        session->key(Key::kSpace);
        runFrames(session->game, 20);
        session->key(Key::kSpace);
        // A drag and a spring drawing, both begun on beams that then go.
        const Physics::Body* top = session->game.mBeams.back();
        const Vec2 on = top->mCurrent.position;
        session->moveTo(on);
        session->press(MouseButton::kLeft, on);
        session->press(MouseButton::kRight, on);
        ASSERT_TRUE(session->game.mDragBody && session->game.mAttachingSpring);
    }
    key(Key::kR);
    byReturn.key(Key::kReturn);
    for (const Fulcrix* g : {&game, &byReturn.game}) {
        EXPECT_EQ(g->mDragBody, nullptr);
        EXPECT_FALSE(g->mAttachingSpring);
        EXPECT_EQ(g->mSpringBody, nullptr);
        EXPECT_FALSE(g->mCreatingBeam);
    }
}

TEST_F(RewindTest, ABeamBeingDrawnAtRIsMadeOnReleaseAsAfterReturn) {
    GameSession byReturn;
    for (GameSession* session : {static_cast<GameSession*>(this), &byReturn}) {
        buildToolMachine(*session);
        session->key(Key::kSpace);
        runFrames(session->game, 20);
        session->key(Key::kSpace);
        session->moveTo({3, 29});
        session->press(MouseButton::kLeft, {3, 29});
        ASSERT_TRUE(session->game.mCreatingBeam);
    }
    key(Key::kR);
    byReturn.key(Key::kReturn);
    EXPECT_EQ(game.mCreatingBeam, byReturn.game.mCreatingBeam);
    EXPECT_EQ(game.mBeamStart, byReturn.game.mBeamStart);
    const std::size_t beams = game.mBeams.size();
    release(MouseButton::kLeft, {8, 29});
    byReturn.release(MouseButton::kLeft, {8, 29});
    EXPECT_EQ(game.mBeams.size(), beams + 1);
    EXPECT_EQ(byReturn.game.mBeams.size(), 1u);
}

TEST_F(RewindTest, GravityAndBeamWidthStayAsReturnLeavesThem) {
    buildToolMachine(*this);
    keyAt(Key::kG, {10, 28}); // gravity off while editing
    moveTo({30, 45});
    const std::string atStart = start();
    runFrames(game, 30);
    key(Key::kSpace);
    keyAt(Key::kG, {10, 28}); // and on again
    key(Key::kR);
    EXPECT_TRUE(game.mGravityOn) << "R does not bring back the gravity of the start";
    EXPECT_EQ(game.mPhysics->gravity(), Vec2(0.0f, PhysicsSystem::kDefaultGravityY));
    EXPECT_EQ(game.mBeamWidth, 2.0f);
    expectRewoundTo(game, atStart);
}

// --- Bad files ----------------------------------------------------------------------------------

// A valid file's lines, for cutting and changing.
std::string goodFile() {
    return writeMachineText(fallingIntoGoal());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(RewindTest, EveryKindOfBadFileLeavesTheWorldAsItWasAndLogsTheLineAndTheFault) {
    const std::string good = goodFile();
    ASSERT_EQ(good.substr(0, 18), "Fulcrix machine 1\n");
    // The good file's lines: 1 header, 2-4 comments, 5 weight, 6 cost, 7 beams, 8 springs,
    // 9 engines, 10-11 comments, 12-13 beams, 14-16 comments, 17 engine, 18 spring, 19 end.
    const std::size_t beamLine = good.find("\nbeam 0 ") + 1;
    const std::size_t engineLine = good.find("\nengine ") + 1;
    ASSERT_NE(beamLine, 0u);
    ASSERT_NE(engineLine, 0u);
    const std::string beam0 = good.substr(beamLine, good.find('\n', beamLine) - beamLine);
    const std::string engine = good.substr(engineLine, good.find('\n', engineLine) - engineLine);

    struct Case {
        const char* kind;
        std::string content; // of machine.txt; "<missing>" for none
        std::string line;    // ":N: " or ": " for the file as a whole
        std::string what;
    };
    std::string large = "Fulcrix machine 1\n";
    large += std::string(MachineLimits::kMaxFileBytes, '#');
    // A file of exactly the largest size, with a fault on its cost line, and one byte more:
    // comment lines before the end line fill it up.
    std::string atLimit = replaced(good, "cost 156", "cost 15six");
    const std::string filler = "#" + std::string(78, '.') + "\n";
    std::string fill;
    while (atLimit.size() + fill.size() + filler.size() < MachineLimits::kMaxFileBytes) {
        fill += filler;
    }
    fill += "#" + std::string(MachineLimits::kMaxFileBytes - atLimit.size() - fill.size() - 2, '.');
    fill += "\n";
    atLimit = replaced(atLimit, "\nend\n", "\n" + fill + "end\n");
    EXPECT_EQ(atLimit.size(), MachineLimits::kMaxFileBytes);
    const std::string overLimit = atLimit + "\n"; // a blank line more
    const Case cases[] = {
        {"missing", "<missing>", ": ", "cannot be opened: No such file or directory"},
        {"empty", "", ": ", "the file is empty: not a Fulcrix machine file"},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             "\n\xff\xfe",
         ":1: ", "not a Fulcrix machine file: its first line is not \"Fulcrix machine 1\""},
        {"too large", large, ": ", "larger than the 8388608 bytes a machine file may have"},
        {"of the largest size", atLimit, ":6: ", "\"15six\" is not a number"},
        {"a byte larger than the largest size", overLimit, ": ",
         "larger than the 8388608 bytes a machine file may have"},
        {"unknown version", replaced(good, "machine 1", "machine 3"),
         ":1: ", "version \"3\" is not known: this game reads versions 1 and 2"},
        {"truncated in a beam line", good.substr(0, beamLine + 20),
         ":12: ", "a \"beam\" line has 7 values, not 16"},
        {"truncated after the beams", good.substr(0, engineLine), ":17: ",
         "the file ends before the last 2 of the 1 springs and 1 engines the counts promise: "
         "it is cut short"},
        {"without its end line", replaced(good, "end\n", ""),
         ":19: ", "the file ends before its \"end\" line: it is cut short"},
        {"a number that is not finite", replaced(good, "cost 156", "cost inf"),
         ":6: ", "\"inf\" is not a finite number"},
        {"a NaN", replaced(good, beam0, beam0.substr(0, beam0.rfind(' ')) + " nan"),
         ":12: ", "\"nan\" is not a finite number"},
        {"a number out of range", replaced(good, "cost 156", "cost 1e39"),
         ":6: ", "\"1e39\" is out of the range of a float"},
        {"not a number", replaced(good, "cost 156", "cost 15six"),
         ":6: ", "\"15six\" is not a number"},
        {"a hexadecimal float", replaced(good, "cost 156", "cost 0x1p3"),
         ":6: ", "\"0x1p3\" is not a number"},
        {"a number with a plus sign", replaced(good, "cost 156", "cost +1"),
         ":6: ", "\"+1\" is not a number"},
        {"an index of a beam that is not there", replaced(good, "engine 0 ", "engine 2 "),
         ":17: ", "engine: beam 2 is not there: the machine has beams 0 to 1"},
        {"a spring to a beam that is not there", replaced(good, "spring 0 1 ", "spring 0 7 "),
         ":18: ", "spring: beam 7 is not there: the machine has beams 0 to 1"},
        {"a spring from a beam to itself", replaced(good, "spring 0 1 ", "spring 1 1 "),
         ":18: ", "spring: both ends on beam 1: a spring joins two beams"},
        {"a count above the beams there are", replaced(good, "beams 2", "beams 3"),
         ":17: ", "\"engine\" where beam 2 of 3 belongs"},
        {"a count below the springs there are", replaced(good, "springs 1", "springs 0"),
         ":18: ", "a spring more than the 0 that its count says"},
        {"a count below the beams there are", replaced(good, "beams 2", "beams 1"),
         ":13: ", "a beam more than the 1 that its count says"},
        {"a count beyond the limit", replaced(good, "beams 2", "beams 10001"),
         ":7: ", "10001 beams: a machine file holds at most 10000"},
        {"springs beyond their limit", replaced(good, "springs 1", "springs 10001"),
         ":8: ", "10001 springs: a machine file holds at most 10000"},
        {"a count that is no number", replaced(good, "beams 2", "beams -2"),
         ":7: ", "\"-2\" is not a whole number of 0 or more"},
        {"beams out of order", replaced(good, "beam 0 ", "beam 1 "),
         ":12: ", "beam 1 where beam 0 of 2 belongs"},
        {"a weight that is not the masses' sum", replaced(good, "weight 14", "weight 15"),
         ":5: ", "a weight of 15 kg, but the beams' masses sum to 14 kg"},
        {"a beam too light", replaced(good, "beam 0 8 ", "beam 0 0.001 "),
         ":12: ", "beam 0: a mass of 0.001 kg: a beam weighs at least 0.01 kg (its length)"},
        {"a negative cost", replaced(good, "cost 156", "cost -1"),
         ":6: ", "a cost of -1: the cost is a finite number, 0 or more"},
        {"an engine neither on nor off",
         replaced(good, engine, engine.substr(0, engine.size() - 1) + "2"),
         ":17: ", "engine: \"2\" where 1 (on) or 0 (off) belongs"},
        {"lines out of place", replaced(good, "weight 14\ncost 156", "cost 156\nweight 14"),
         ":5: ", "\"cost\" where the \"weight\" line belongs"},
        {"text after the end", good + "beam 9\n", ":20: ", "\"beam\" after the \"end\" line"},
        {"version 2 without its level line",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\n"),
         ":5: ", "\"weight\" where the \"level\" line belongs"},
        {"version 2 with a level past the last",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\nlevel 10000\n"),
         ":2: ", "level 10000 is not a level number"},
        {"version 2 with a level that is no number",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\nlevel two\n"),
         ":2: ", "\"two\" is not a whole number of 0 or more"},
        {"version 2 with two levels",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 2\nlevel 2 3\n"),
         ":2: ", "a \"level\" line has 2 values, not 1"},
        {"version 1 with a level line",
         replaced(good, "Fulcrix machine 1\n", "Fulcrix machine 1\nlevel 2\n"),
         ":2: ", "\"level\" where the \"weight\" line belongs"},
        {"a header after a comment", "# hello\n" + good,
         ":2: ", "not a Fulcrix machine file: its first line is not \"Fulcrix machine 1\""},
    };
    buildToolMachine(*this);
    const std::string before = wholeGameText(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::remove(game.mMachineFile.c_str());
        if (c.content != "<missing>") {
            writeFile(game.mMachineFile, c.content);
        }
        Logger::instance().write("mark");
        key(Key::kR);
        EXPECT_EQ(wholeGameText(game), before);
        EXPECT_EQ(lastLogLines(2),
                  "mark\nCannot rewind: " + game.mMachineFile + c.line + c.what + "\n");
        EXPECT_FALSE(game.mKept.has_value());
    }
}

TEST_F(RewindTest, FilesThatAreNotPlainFilesAreRefusedWithoutWaiting) {
    buildToolMachine(*this);
    const std::string before = wholeGameText(game);
    struct Case {
        const char* kind;
        std::string what;
    };
    const std::string& path = game.mMachineFile;
    const Case cases[] = {
        {"a directory", "is a directory, not a file"},
        {"a FIFO with no writer", "is not a plain file"},
        {"a link to itself", "cannot be opened: Too many levels of symbolic links"},
        {"a device", "is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove(path);
        const std::string kind = c.kind;
        if (kind == "a directory") {
            std::filesystem::create_directory(path);
        } else if (kind == "a FIFO with no writer") {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
        } else if (kind == "a link to itself") {
            std::filesystem::create_symlink(path, path);
        } else {
            std::filesystem::create_symlink("/dev/zero", path);
        }
        Logger::instance().write("mark");
        key(Key::kR);
        EXPECT_EQ(wholeGameText(game), before);
        EXPECT_EQ(lastLogLines(2), "mark\nCannot rewind: " + path + ": " + c.what + "\n");
    }
    std::filesystem::remove(path);
    // A file without read permission cannot be opened. Root reads it, so as root the check runs
    // in a child process that becomes the user nobody (who may pass through the directory).
    writeFile(path, goodFile());
    std::filesystem::permissions(path, std::filesystem::perms::none);
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    auto rewindUnreadable = [&]() -> int {
        key(Key::kR);
        return wholeGameText(game) == before ? 0 : 3;
    };
    Logger::instance().write("mark");
    if (geteuid() != 0) {
        EXPECT_EQ(rewindUnreadable(), 0);
    } else {
        Child child([&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                _exit(4);
            }
            _exit(rewindUnreadable());
        });
        int status = 0;
        ASSERT_TRUE(child.wait(60, status));
        EXPECT_EQ(describeStatus(status), "exit 0");
    }
    EXPECT_EQ(lastLogLines(2),
              "mark\nCannot rewind: " + path + ": cannot be opened: Permission denied\n");
}

} // namespace

// --- Many machines ---------------------------------------------------------------------------

// Machines drawn at random in the build zone (beams low enough to be lifted onto the floor among
// them), with engines and springs, run for a random while, paused, resumed after one to five or
// three hundred paused frames (so that the run restarts from beams pressed against the ground),
// and rewound by R after a random run, in whatever state it is then, followed by paused frames
// before the next start: every rewound run is the resumed run, bit for bit.
TEST(RewindMany, RandomMachinesRunBitForBitAfterR) {
    int compared = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto uniform = [&](float low, float high) {
            return low + (high - low) * float(random() % 10000) / 10000.0f;
        };
        auto inZone = [](Vec2 p) { return p.x > 2 && p.x < 18 && p.y > 3 && p.y < 30; };
        GameSession t;
        t.game.mMachineFile.clear();
        const int beams = 1 + int(random() % 6);
        for (int i = 0; i < beams; ++i) {
            const Vec2 a(uniform(3, 17), uniform(3.5f, 29));
            const Vec2 b(uniform(3, 17), uniform(3.5f, 29));
            t.click(MouseButton::kLeft, a, b);
        }
        if (t.game.mBeams.empty()) {
            continue;
        }
        const Vec2 first = t.game.mBeams.front()->mCurrent.position;
        const Vec2 last = t.game.mBeams.back()->mCurrent.position;
        for (int i = int(random() % 3); i > 0 && inZone(first); --i) {
            t.keyAt(Key::kB, first);
        }
        if (t.game.mBeams.size() >= 2 && random() % 2 && inZone(first) && inZone(last)) {
            t.click(MouseButton::kRight, first, last);
        }
        t.moveTo({30, 45});
        runFrames(t.game, 1 + int(random() % 10));
        t.key(Key::kSpace);
        runFrames(t.game, int(random() % 400));
        t.key(Key::kSpace);
        runFrames(t.game, random() % 2 ? 1 + int(random() % 5) : 300);
        if (t.game.mFinished) {
            continue;
        }
        t.key(Key::kSpace); // resumed: the machine kept
        const int frames = 100 + int(random() % 200);
        const std::uint64_t resumed = runFrames(t.game, frames, false);
        runFrames(t.game, int(random() % 100));
        t.key(Key::kR);
        runFrames(t.game, 1 + int(random() % 5));
        t.key(Key::kSpace);
        EXPECT_EQ(runFrames(t.game, frames, false), resumed);
        ++compared;
    }
    EXPECT_GT(compared, 300);
}

namespace {

TEST_F(RewindTest, AMachineChangedAfterRStartsAsItStands) {
    buildToolMachine(*this);
    start();
    runFrames(game, 60);
    key(Key::kR);
    runFrames(game, 3);
    click(MouseButton::kLeft, {3, 28}, {8, 28}); // a tweak
    moveTo({30, 45});
    runFrames(game, 3);
    const std::string asItStands = writeMachineText(game.machineNow());
    key(Key::kSpace);
    ASSERT_TRUE(game.mKept.has_value());
    EXPECT_EQ(writeMachineText(*game.mKept), asItStands);
    EXPECT_EQ(readFile(game.mMachineFile), asItStands);
    EXPECT_EQ(game.mBeams.size(), 4u);
}

TEST_F(RewindTest, ReturnAfterRThenSpaceKeepsTheEmptyMachine) {
    buildToolMachine(*this);
    start();
    runFrames(game, 30);
    key(Key::kR);
    key(Key::kReturn);
    key(Key::kSpace);
    ASSERT_TRUE(game.mKept.has_value());
    EXPECT_TRUE(game.mKept->beams.empty());
    runFrames(game, 2);
    EXPECT_TRUE(game.mFinished);
    key(Key::kR);
    EXPECT_TRUE(game.mBeams.empty());
    EXPECT_TRUE(game.mPaused && !game.mFinished);
}

} // namespace
