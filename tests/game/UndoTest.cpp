// Undo and redo through the keys: every editing step undone and redone bit for bit (the machine
// file's text holds every float exactly, weight and cost included), back to the empty machine and
// forward again, and the history's rules.
#include "GameFixture.h"

#include "game/EditHistory.h"
#include "game/MachineFile.h"
#include "physics/Body.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The machine as its file writes it: every float, the order of everything, weight and cost.
std::string bits(const Fulcrix& game) {
    return writeMachineText(game.machineNow());
}

struct UndoSession : GameSession {
    void undo() {
        game.keyDown(nullptr, Key::kLeftCtrl);
        game.keyDown(nullptr, Key::kZ);
        game.keyUp(nullptr, Key::kLeftCtrl);
    }
    void redo(bool shiftZ) {
        game.keyDown(nullptr, Key::kLeftCtrl);
        if (shiftZ) {
            game.keyDown(nullptr, Key::kLeftShift);
            game.keyDown(nullptr, Key::kZ);
            game.keyUp(nullptr, Key::kLeftShift);
        } else {
            game.keyDown(nullptr, Key::kY);
        }
        game.keyUp(nullptr, Key::kLeftCtrl);
    }
    // Two beams, a spring between them and an engine, built with the mouse and the keys; the
    // machine as it stood before the engine, the last step.
    std::string buildBase() {
        click(MouseButton::kLeft, {4, 10}, {12, 10});
        click(MouseButton::kLeft, {6, 16}, {14, 17});
        click(MouseButton::kRight, {8, 10}, {10, 16.5f});
        const std::string beforeEngine = writeMachineText(game.machineNow());
        keyAt(Key::kB, {5, 10});
        return beforeEngine;
    }
};

using Step = std::function<void(UndoSession&)>;

struct StepCase {
    const char* name;
    Step prepare; // what the step needs besides the base machine, taken before it
    Step step;
};

const StepCase kSteps[] = {
    {"beam drawn", [](UndoSession&) {},
     [](UndoSession& t) {
         t.click(MouseButton::kLeft, {3, 22}, {15, 25});
     }},
    {"spring attached", [](UndoSession&) {},
     [](UndoSession& t) {
         t.click(MouseButton::kRight, {11, 10}, {12, 16.7f});
     }},
    {"engine placed", [](UndoSession&) {},
     [](UndoSession& t) {
         t.keyAt(Key::kB, {13, 17});
     }},
    {"beam deleted",
     [](UndoSession& t) {
         t.click(MouseButton::kLeft, {3, 22}, {15, 25});
     },
     [](UndoSession& t) {
         t.keyAt(Key::kDelete, {14, 24.5f});
     }},
};

TEST(UndoTest, EveryStepIsUndoneAndRedoneBitForBit) {
    for (const StepCase& c : kSteps) {
        for (bool shiftZ : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shiftZ ? ", Ctrl+Shift+Z" : ", Ctrl+Y"));
            UndoSession t;
            t.buildBase();
            c.prepare(t);
            const std::string before = bits(t.game);
            c.step(t);
            const std::string after = bits(t.game);
            ASSERT_NE(after, before) << "the step changed nothing";
            t.undo();
            EXPECT_EQ(bits(t.game), before);
            t.redo(shiftZ);
            EXPECT_EQ(bits(t.game), after);
            t.undo();
            EXPECT_EQ(bits(t.game), before);
        }
    }
}

TEST(UndoTest, BackToTheEmptyMachineAndForwardAgain) {
    UndoSession t;
    std::vector<std::string> machines{bits(t.game)};
    const std::vector<Step> steps = {
        [](UndoSession& s) {
            s.click(MouseButton::kLeft, {4, 10}, {12, 10});
        },
        [](UndoSession& s) {
            s.click(MouseButton::kLeft, {6, 16}, {14, 17});
        },
        [](UndoSession& s) {
            s.click(MouseButton::kRight, {8, 10}, {10, 16.5f});
        },
        [](UndoSession& s) {
            s.keyAt(Key::kB, {5, 10});
        },
        [](UndoSession& s) {
            s.click(MouseButton::kLeft, {3, 22}, {15, 25});
        },
        [](UndoSession& s) {
            s.keyAt(Key::kB, {5, 10});
        },
        [](UndoSession& s) {
            s.keyAt(Key::kDelete, {14, 24.5f});
        },
    };
    for (const Step& step : steps) {
        step(t);
        machines.push_back(bits(t.game));
        ASSERT_NE(machines.back(), machines[machines.size() - 2]) << "a step changed nothing";
    }
    for (std::size_t i = machines.size() - 1; i-- > 0;) {
        t.undo();
        EXPECT_EQ(bits(t.game), machines[i]) << "after undoing step " << i + 1;
    }
    EXPECT_TRUE(t.game.mBeams.empty());
    EXPECT_EQ(t.game.mWeight, 0.0f);
    EXPECT_EQ(t.game.mCost, 0.0f);
    t.undo(); // nothing before the empty machine
    EXPECT_EQ(bits(t.game), machines[0]);
    for (std::size_t i = 1; i < machines.size(); ++i) {
        t.redo(i % 2 == 0);
        EXPECT_EQ(bits(t.game), machines[i]) << "after redoing step " << i;
    }
}

TEST(UndoTest, HistoryRules) {
    struct Case {
        const char* what;
        std::function<void(UndoSession&)> between;
        bool undoes; // the last step can still be undone after it
    };
    const auto run = [](UndoSession& t, int frames) {
        t.key(Key::kSpace);
        for (int frame = 0; frame < frames && !t.game.mFinished; ++frame) {
            t.game.update(nullptr, 1.0f / 60.0f);
        }
    };
    const Case cases[] = {
        {"nothing", [](UndoSession&) {}, true},
        {"a run started and stopped",
         [&](UndoSession& t) {
             run(t, 30);
             t.key(Key::kSpace);
         },
         true},
        {"Return ends the history", [](UndoSession& t) { t.key(Key::kReturn); }, false},
        {"R ends the history",
         [&](UndoSession& t) {
             run(t, 30);
             t.key(Key::kSpace);
             t.key(Key::kR);
         },
         false},
        {"a level switch ends the history",
         [](UndoSession& t) {
             t.key(Key::kPageDown);
             t.key(Key::kPageUp);
         },
         false},
        {"a finished run",
         [&](UndoSession& t) {
             for (Physics::Body* beam : t.game.mBeams) { // carried over into the goal zone
                 beam->setPosition(beam->mCurrent.position + Vec2(38, 8));
             }
             run(t, 1);
             EXPECT_TRUE(t.game.mFinished);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoSession t;
        t.game.mMachineFile.clear();
        t.game.mLevelsFolder = FULCRIX_SOURCE_DIR "/levels";
        t.game.cleanup(nullptr);
        t.game.loadPlayerFiles();
        t.game.createLevel();
        ASSERT_GE(t.game.mLevels.size(), 2u);
        const std::string beforeEngine = t.buildBase();
        c.between(t);
        const std::string before = bits(t.game);
        t.undo();
        if (c.undoes) {
            EXPECT_EQ(bits(t.game), beforeEngine);
        } else {
            EXPECT_EQ(bits(t.game), before);
        }
    }

    // Not while running.
    UndoSession t;
    t.buildBase();
    t.key(Key::kSpace);
    const std::string running = bits(t.game);
    t.undo();
    EXPECT_EQ(bits(t.game), running);

    // A new step after an undo drops what could have been redone.
    UndoSession u;
    u.buildBase();
    u.undo();
    u.click(MouseButton::kLeft, {3, 22}, {15, 25});
    const std::string now = bits(u.game);
    u.redo(false);
    EXPECT_EQ(bits(u.game), now);
    EXPECT_EQ(u.game.mHistory.redoSteps(), 0u);
}

// The history keeps at most EditHistory::kMaxParts parts over its machines, each counted as its
// beams, springs and engines and one more: past that the oldest steps are forgotten, the newest
// kept.
TEST(UndoTest, HistoryForgetsTheOldestStepsPastItsLimit) {
    constexpr std::size_t kBeams = 999; // 1000 parts a machine: exactly 200 fit
    constexpr int kRecorded = 250;
    EditHistory history;
    for (int i = 0; i < kRecorded; ++i) {
        Machine machine;
        machine.beams.resize(kBeams);
        machine.weight = float(i);
        history.record(std::move(machine));
    }
    const std::size_t kept = EditHistory::kMaxParts / (kBeams + 1);
    ASSERT_EQ(history.undoSteps(), kept);
    Machine current;
    current.beams.resize(kBeams);
    for (std::size_t i = 0; i < kept; ++i) {
        Machine before;
        ASSERT_TRUE(history.undo(current, before));
        EXPECT_EQ(before.weight, float(kRecorded - 1 - int(i)));
        current = std::move(before);
    }
    Machine none;
    EXPECT_FALSE(history.undo(current, none));
    EXPECT_EQ(history.redoSteps(), kept);
}

} // namespace
