// Undo and redo through the keys: every editing step undone and redone bit for bit (the machine
// file's text holds every float exactly, weight and cost included), back to the empty machine and
// forward again, and the history's rules.
#include "GameFixture.h"

#include "game/MachineFile.h"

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
    // Two beams, a spring between them and an engine, built with the mouse and the keys.
    void buildBase() {
        click(MouseButton::kLeft, {4, 10}, {12, 10});
        click(MouseButton::kLeft, {6, 16}, {14, 17});
        click(MouseButton::kRight, {8, 10}, {10, 16.5f});
        keyAt(Key::kB, {5, 10});
    }
};

using Step = std::function<void(UndoSession&)>;

struct StepCase {
    const char* name;
    Step step;
};

const StepCase kSteps[] = {
    {"beam drawn",
     [](UndoSession& t) {
         t.click(MouseButton::kLeft, {3, 22}, {15, 25});
     }},
    {"spring attached",
     [](UndoSession& t) {
         t.click(MouseButton::kRight, {11, 10}, {12, 16.7f});
     }},
    {"engine placed",
     [](UndoSession& t) {
         t.keyAt(Key::kB, {13, 17});
     }},
    {"beam deleted",
     [](UndoSession& t) {
         t.click(MouseButton::kLeft, {3, 22}, {15, 25});
         t.game.mHistory.clear(); // the deletion alone is the step
         t.keyAt(Key::kDelete, {14, 24.5f});
     }},
};

TEST(UndoTest, EveryStepIsUndoneAndRedoneBitForBit) {
    for (const StepCase& c : kSteps) {
        for (bool shiftZ : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shiftZ ? ", Ctrl+Shift+Z" : ", Ctrl+Y"));
            UndoSession t;
            t.buildBase();
            c.step(t);
            // What the step started from: the history's last machine (for the deletion, the
            // machine with the extra beam).
            ASSERT_GE(t.game.mHistory.undoSteps(), 1u);
            const std::string after = bits(t.game);
            t.undo();
            const std::string before = bits(t.game);
            EXPECT_NE(before, after);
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
    const Case cases[] = {
        {"nothing", [](UndoSession&) {}, true},
        {"a run started and stopped",
         [](UndoSession& t) {
             t.key(Key::kSpace);
             t.key(Key::kSpace);
         },
         true},
        {"Return ends the history", [](UndoSession& t) { t.key(Key::kReturn); }, false},
        {"R ends the history",
         [](UndoSession& t) {
             t.key(Key::kSpace);
             t.key(Key::kSpace);
             t.key(Key::kR);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoSession t;
        t.game.mMachineFile.clear();
        t.buildBase();
        const std::size_t beams = t.game.mBeams.size();
        c.between(t);
        const std::string before = bits(t.game);
        t.undo();
        if (c.undoes) {
            EXPECT_NE(bits(t.game), before);
            EXPECT_EQ(t.game.mEngines.size(), 0u); // the engine, the last step, is gone
            EXPECT_EQ(t.game.mBeams.size(), beams);
        } else {
            EXPECT_EQ(bits(t.game), before);
        }
    }

    // Not while running or finished.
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

} // namespace
