// The game, without a window, driven by an arbitrary sequence of input events and updates.
//
// Each input is a window size followed by events: key presses and releases (the game's keys, with
// Ctrl and Shift for undo and redo, and any other), pointer motion and presses and releases of
// buttons 1 to 5 at any pixel, inside the window or far outside it, and updates: ordinary frames of
// 0 to 0.1 s and stalls of up to a minute. After every event the game's invariants must hold:
// - the weight is exactly the sum of the beams' masses in creation order;
// - the cost never falls, except to 0 when the world is cleared (Return, a level switch), to the
//   kept machine's at R, and to the restored machine's at an undo or a redo;
// - the world lists exactly the game's beams, ground pieces, springs and engines, each once and
//   in the game's order;
// - a drag or a spring in progress refers to a live beam, and so does every spring and engine;
// - nothing the player did is NaN or infinite: pointer, anchors, totals, time, and every beam's
//   state;
// - the world never freezes: it integrated (a step ran to the end) within the last
//   kFramesToIntegrate frames, and whenever the last step ran to the end, every force and torque
//   gathered for it has been spent, so no accumulator grows from frame to frame.
//
// With GAME_FUZZER_TRACE set in the environment, each event and every beam's state after it are
// printed to standard error: run the fuzzer on one saved input to read what led to a finding.
#include "ScratchDir.h"
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "kernel/Logger.h"
#include "kernel/MessageBox.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"
#include "support/GroundJudge.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <list>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kMaxFrameTime = 0.1f; // seconds, an ordinary frame
constexpr float kMaxStall = 60.0f;    // seconds, a frame after the game was stopped
// Every frame runs at least one step, and the world runs a step to the end after at most
// kMaxEarlyEnds steps in a row that a deep correction ended.
constexpr int kFramesToIntegrate = PhysicsSystem::kMaxEarlyEnds + 1;
// A beam may sink into the ground by what one step moves it (the frame's limit on a vertex's
// travel, half a beam's width) plus the pull of a drag; deeper than this, world units, it is in
// the ground, and the contact pass must bring it out within kFramesInTheGround frames (a deep
// correction may end a few steps first).
constexpr double kSinkPerFrame = 1.5;
constexpr int kFramesInTheGround = kFramesToIntegrate + 2;
// Each key added to the game comes after those before it, so that the seeds written earlier keep
// their meaning: R, then the modifiers and keys of undo and redo, L and the level keys.
constexpr int kKeys[] = {Key::kEscape, Key::kReturn, Key::kSpace,    Key::kB,         Key::kG,
                         Key::kDelete, Key::kR,      Key::kLeftCtrl, Key::kLeftShift, Key::kZ,
                         Key::kY,      Key::kL,      Key::kPageUp,   Key::kPageDown};

bool sTrace = false;

void trace(const Fulcrix& game, const char* event, double a = 0, double b = 0, double c = 0) {
    if (!sTrace) {
        return;
    }
    std::fprintf(stderr, "%-8s %g %g %g | mouse (%g, %g) paused %d finished %d weight %g cost %g\n",
                 event, a, b, c, game.mMouse.x, game.mMouse.y, game.mPaused, game.mFinished,
                 game.mWeight, game.mCost);
    for (const Physics::Body* beam : game.mBeams) {
        const Physics::BodyState& s = beam->mCurrent;
        std::fprintf(stderr, "    beam %p mass %g at (%g, %g) angle %g momentum (%g, %g) spin %g\n",
                     static_cast<const void*>(beam), beam->mMass, s.position.x, s.position.y,
                     s.angle, s.momentum.x, s.momentum.y, s.angularMomentum);
    }
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "game fuzzer: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

bool finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool finite(const Physics::BodyState& s) {
    return finite(s.position) && finite(s.momentum) && std::isfinite(s.angle) &&
           std::isfinite(s.angularMomentum);
}

// The world lists the game's objects in the game's order: both append at the end and remove
// in place, so insertion order is processing order on both sides.
template <typename World, typename Game> bool sameSequence(const World& world, const Game& game) {
    return std::equal(world.begin(), world.end(), game.begin(), game.end());
}

// The world's one list of force elements is the game's springs and engines, each in the game's
// order, interleaved as they were made.
bool sameMotors(const std::list<Physics::Motor*>& motors, const Fulcrix& game) {
    std::vector<const Physics::Spring*> springs;
    std::vector<const Spinner*> engines;
    for (const Physics::Motor* motor : motors) {
        if (const auto* spring = dynamic_cast<const Physics::Spring*>(motor)) {
            springs.push_back(spring);
        } else if (const auto* engine = dynamic_cast<const Spinner*>(motor)) {
            engines.push_back(engine);
        } else {
            return false;
        }
    }
    return sameSequence(springs, game.mSprings) && sameSequence(engines, game.mEngines);
}

bool isBeam(const Fulcrix& game, const Physics::Body* body) {
    return std::find(game.mBeams.begin(), game.mBeams.end(), body) != game.mBeams.end();
}

// The bookkeeping the checks need between events.
struct Watch {
    float cost = 0.0f;
    // Steps in a row that ended early, as the world told after the last frame.
    int earlyEnds = 0;
    // Frames since the last one in which the world integrated.
    int framesWithoutIntegrating = 0;
    // Frames in a row that each beam has ended deep in the ground.
    std::map<const Physics::Body*, int> framesInTheGround;
};

// After a frame: no beam has stayed deep in the ground for several frames.
void checkBeamsComeOut(const Fulcrix& game, Watch& watch) {
    std::map<const Physics::Body*, int> now;
    for (const Physics::Body* beam : game.mBeams) {
        if (GroundJudge::deepestCorner(*beam) > kSinkPerFrame) {
            now[beam] = watch.framesInTheGround[beam] + 1;
            require(now[beam] <= kFramesInTheGround, "a beam stays in the ground");
        }
    }
    watch.framesInTheGround.swap(now);
}

// After a frame: the world integrated within the last kFramesToIntegrate frames. A frame that
// did not run a step to the end has added its steps, at least one, to the world's count of early
// ends; a frame whose count did not grow ran one to the end.
void checkWorldMoves(const Fulcrix& game, Watch& watch) {
    const PhysicsSystem& world = *game.mPhysics;
    const int earlyEnds = world.earlyEnds();
    require(earlyEnds >= 0 && earlyEnds <= PhysicsSystem::kMaxEarlyEnds,
            "the world counts more early ends than it allows");
    if (earlyEnds > watch.earlyEnds) {
        ++watch.framesWithoutIntegrating;
    } else {
        watch.framesWithoutIntegrating = 0;
    }
    watch.earlyEnds = earlyEnds;
    require(watch.framesWithoutIntegrating < kFramesToIntegrate,
            "the world has not integrated for several frames: it is frozen");
    if (earlyEnds == 0) {
        for (const Physics::Body* beam : game.mBeams) {
            require(beam->mForce == Vec2() && beam->mTorque == 0.0f,
                    "a step ran to the end and left forces in an accumulator");
        }
    }
}

void checkInvariants(const Fulcrix& game, Watch& watch, bool cleared) {
    // Totals.
    require(std::isfinite(game.mWeight) && std::isfinite(game.mCost) && std::isfinite(game.mTime),
            "a total is not finite");
    float mass = 0.0f;
    for (const Physics::Body* beam : game.mBeams) {
        mass += beam->mMass;
    }
    require(game.mWeight == mass, "the weight is not the beams' mass");
    if (cleared) {
        require(game.mCost == 0.0f, "a clear left a cost");
    } else {
        require(game.mCost >= watch.cost, "the cost fell without a clear");
    }
    watch.cost = game.mCost;

    // The world lists exactly the game's objects.
    const PhysicsSystem& world = *game.mPhysics;
    require(sameSequence(world.bodies(), game.mBeams), "the world's bodies are not the beams");
    require(world.ground().pieces() == game.level().ground,
            "the world's ground is not the level's");
    require(sameMotors(world.motors(), game), "the world's motors are not the springs and engines");
    require(world.ground().size() == 5, "the level does not have its five ground pieces");

    // References to beams.
    require(!game.mDragBody || isBeam(game, game.mDragBody), "a drag holds a dead beam");
    require(!game.mAttachingSpring || isBeam(game, game.mSpringBody),
            "a spring drawing starts at a dead beam");
    for (const Physics::Spring* spring : game.mSprings) {
        require(isBeam(game, spring->mBodyA) && isBeam(game, spring->mBodyB),
                "a spring holds a dead beam");
        require(std::isfinite(spring->mRestLength) && finite(spring->mAnchorA) &&
                    finite(spring->mAnchorB),
                "a spring is not finite");
    }
    for (const Spinner* engine : game.mEngines) {
        require(isBeam(game, engine->mBody), "an engine is on a dead beam");
        require(finite(engine->mAxle), "an engine's axle is not finite");
    }

    // Nothing the player did is NaN.
    require(finite(game.mMouse) && finite(game.mAnchor) && finite(game.mSpringAnchor),
            "a tool point is not finite");
    for (const Physics::Body* beam : game.mBeams) {
        require(finite(beam->mCurrent) && std::isfinite(beam->mMass) &&
                    std::isfinite(beam->mInverseInertia),
                "a beam's state is not finite");
    }
}

// A pixel coordinate: mostly inside a window of the given size, at times anywhere an SDL event
// can carry (16 bits), so also far outside the window.
unsigned pixel(FuzzedDataProvider& input, unsigned windowSize) {
    if (input.ConsumeIntegralInRange(0, 7) == 0) {
        return input.ConsumeIntegral<std::uint16_t>();
    }
    return input.ConsumeIntegralInRange<unsigned>(0, windowSize);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sTrace = std::getenv("GAME_FUZZER_TRACE") != nullptr;
    // The game logs to log.txt in the working directory: the log is opened once, in a private
    // directory where it goes nowhere, and the directory is gone again at once; then the
    // fuzzer's relative corpus paths hold again.
    const std::string dir = makeScratchDir("fulcrix-fuzz-game-");
    char* const cwd = getcwd(nullptr, 0);
    if (!cwd || dir.empty() || chdir(dir.c_str()) != 0 || symlink("/dev/null", "log.txt") != 0) {
        std::abort();
    }
    Logger::instance();
    if (unlink("log.txt") != 0 || chdir(cwd) != 0 || rmdir(dir.c_str()) != 0) {
        std::abort();
    }
    std::free(cwd);
    // L prints the link of the machine last started: nothing to see here.
    std::cout.setstate(std::ios::failbit);
    setMessageBoxHandler([](const std::string& caption, const std::string& text,
                            MessageBoxButtons) -> MessageBoxResult {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        fail("the game reported a failed check");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Fulcrix::sScreenWidth = input.ConsumeIntegralInRange<unsigned>(1, 2048);
    Fulcrix::sScreenHeight = input.ConsumeIntegralInRange<unsigned>(1, 2048);
    const unsigned width = Fulcrix::sScreenWidth, height = Fulcrix::sScreenHeight;
    if (sTrace) {
        std::fprintf(stderr, "window %u x %u\n", width, height);
    }

    Fulcrix game;
    game.createLevel(); // what init does apart from the presentation
    // R rewinds to the machine kept in memory; no file is written.
    game.mMachineFile.clear();
    Watch watch;
    checkInvariants(game, watch, true);

    while (input.remaining_bytes() > 0) {
        bool cleared = false;
        // 7, a release of one of the game's keys, comes after the others for the seeds' sake.
        const int choice = input.ConsumeIntegralInRange(0, 7);
        switch (choice) {
        case 0: {
            const int key = input.ConsumeBool() ? input.PickValueInArray(kKeys)
                                                : input.ConsumeIntegral<std::int32_t>();
            const bool undoOrRedo = game.mCtrlDown && (key == Key::kZ || key == Key::kY);
            const std::size_t level = game.mLevelIndex;
            game.keyDown(nullptr, key);
            cleared = key == Key::kReturn || game.mLevelIndex != level;
            if (key == Key::kR || undoOrRedo) {
                // R rebuilds the kept machine, an undo or a redo a machine of the history: each
                // with its own cost.
                watch.cost = game.mCost;
            }
            trace(game, "key", key);
            break;
        }
        case 1: {
            const int key = input.ConsumeIntegral<std::int32_t>();
            game.keyUp(nullptr, key);
            trace(game, "keyup", key);
            break;
        }
        case 2: {
            const unsigned x = pixel(input, width), y = pixel(input, height);
            game.mouseMotion(nullptr, x, y, input.ConsumeIntegral<std::int16_t>(),
                             input.ConsumeIntegral<std::int16_t>());
            trace(game, "motion", x, y);
            break;
        }
        case 7: {
            const int key = input.PickValueInArray(kKeys);
            game.keyUp(nullptr, key);
            trace(game, "keyup", key);
            break;
        }
        case 3:
        case 4: {
            const bool down = input.ConsumeBool();
            const unsigned button = input.ConsumeIntegralInRange<unsigned>(1, 5);
            const unsigned x = pixel(input, width), y = pixel(input, height);
            if (down) {
                game.mouseButtonDown(nullptr, button, x, y);
            } else {
                game.mouseButtonUp(nullptr, button, x, y);
            }
            trace(game, down ? "press" : "release", button, x, y);
            break;
        }
        default: {
            // 5: an ordinary frame; 6: a stall.
            const float longest = choice == 5 ? kMaxFrameTime : kMaxStall;
            const float dt = input.ConsumeFloatingPointInRange(0.0f, longest);
            game.update(nullptr, dt);
            trace(game, "update", dt, game.mPhysics->earlyEnds());
            checkWorldMoves(game, watch);
            checkBeamsComeOut(game, watch);
            break;
        }
        }
        checkInvariants(game, watch, cleared);
    }
    return 0;
}
