// The game state's lifecycle, its level and its per-frame update. The input operations and the
// tools are in Tools.cpp, the goal test and the score in Score.cpp, the drawing in Drawing.cpp
// (which hands it to render/).
#include "game/Fulcrix.h"

#include "game/LevelFile.h"
#include "game/Progress.h"
#include "game/Score.h"
#include "kernel/Assert.h"
#include "kernel/Logger.h"
#include "physics/Body.h"
#include "physics/Check.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

std::uint32_t Fulcrix::sScreenWidth = 0;
std::uint32_t Fulcrix::sScreenHeight = 0;

namespace {

// Width of every beam, in world units.
constexpr float kBeamWidth = 2.0f;

// The longest time one frame simulates, seconds. A stall (the process stopped in a terminal or a
// debugger, a machine that froze for a while) is simulated as a frame of this length, so the
// world does not jump ahead by the seconds it was away. A quarter of a second leaves every frame
// of ordinary play as it was: the slowest frames of a large machine under software rendering
// take about 0.1 s, those of the game under Valgrind about 0.2 s.
constexpr float kMaxFrameTime = 0.25f;

} // namespace

Fulcrix& Fulcrix::instance() {
    static Fulcrix game;
    static const bool playerFiles = [] {
        // The program's own game keeps the player's progress and offers the levels folder.
        game.mLevelsFolder = kLevelsFolderName;
        game.mProgressFile = kProgressFileName;
        return true;
    }();
    (void)playerFiles;
    return game;
}

Fulcrix::Fulcrix()
    : mFont(nullptr), mDragBody(nullptr), mAnchor(0.0f, 0.0f), mMouse(0.0f, 0.0f),
      mGroundTexture(0), mPhysics(new PhysicsSystem()), mBuildZone(nullptr), mGoalZone(nullptr),
      mTime(0.0f), mFinished(false), mPaused(true), mGravityOn(true), mCreatingBeam(false),
      mBeamStart(0.0f, 0.0f), mBeamTexture(0), mBeamWidth(kBeamWidth), mAttachingSpring(false),
      mSpringBody(nullptr), mSpringAnchor(0.0f, 0.0f), mSpringTexture(0), mEngineTexture(0),
      mWeight(0.0f), mCost(0.0f) {
    mPhysics->setThinnestBody(mBeamWidth);
    Physics::setCheckHandler(&reportCheck); // the physics' checks show the kernel's box
    Logger::instance().write("Creating Fulcrix");
}

Fulcrix::~Fulcrix() {
    Logger::instance().write("Destroying Fulcrix");
    Logger::instance().write("Deleting font");
    deleteFont();
    // The program's loop has already emptied the lists; a state that never ran its cleanup
    // (a test's own object) still owns its machine.
    cleanup(nullptr);
    Logger::instance().write("Deleting physicssystem");
    delete mPhysics;
    mPhysics = nullptr;
    delete mBuildZone;
    delete mGoalZone;
}

void Fulcrix::init(SDLKernel* kernel) {
    initPresentation(kernel);
    loadPlayerFiles();
    createLevel();
}

void Fulcrix::createLevel() {
    const LevelMap& map = level();
    delete mBuildZone;
    mBuildZone = new Polygon(map.buildZone);
    delete mGoalZone;
    mGoalZone = new Polygon(map.goalZone);

    Logger::instance().write("Creating Ground");
    mPhysics->setGround(Physics::Ground::enclosedByItsBox(map.ground));
}

void Fulcrix::cleanup(SDLKernel*) {
    // The ground stays the world's until the next createLevel; the totals stay as they are.
    removeAllParts();
}

void Fulcrix::clearWorld() {
    cleanup(nullptr);
    createLevel();
    mTime = 0.0f;
    recomputeWeight(); // no beams: 0
    mCost = 0.0f;
    mFinished = false;
    mNewBest = false;
}

void Fulcrix::update(SDLKernel*, float dt) {
    // A running frame changes the time line, if nothing else.
    mUpdateChangedScene = !mPaused;

    // Phase 1: the player's pull on a grabbed beam, paused or not.
    if (mDragBody) {
        applyDragForce();
    }

    // Phase 2: the goal test ends a running run.
    if (mGoalZone && !mPaused && machineInGoal(mBeams, *mGoalZone)) {
        mFinished = true;
        mPaused = true;
        recordScore();
    }

    // Phase 3: the world is stepped in every frame, with no time while paused. Such a step can
    // still push a beam out of the ground: the poses tell whether the screen changed.
    if (mPaused) {
        mPosesBeforeStep.record(mBeams);
        mPhysics->stepFrame(0.0f);
        if (!mPosesBeforeStep.same(mBeams)) {
            mUpdateChangedScene = true;
        }
        return;
    }
    stepRunningWorld(dt);
}

bool Fulcrix::needsDrawing() const {
    const bool toolInProgress = mDragBody != nullptr || mCreatingBeam || mAttachingSpring;
    return mUpdateChangedScene || !mPaused || toolInProgress;
}

void Fulcrix::stepRunningWorld(float dt) {
    // A stall is simulated as a short frame.
    if (!(dt <= kMaxFrameTime)) {
        dt = kMaxFrameTime;
    }

    // Ordinary frames are one step of the frame time; the world cuts a frame in which something
    // would move too far into equal sub-steps. The pull on a grabbed beam is a force of the frame,
    // as gravity is: it acts in every sub-step, from where the grabbed point then is, so the
    // frame gives the beam the push of a whole frame, and the pull follows the beam as a spring
    // does. Added only once, it would push for one sub-step alone.
    const int steps = mPhysics->stepFrame(dt, [this] {
        if (mDragBody) {
            applyDragForce();
        }
    });
    const float subStep = dt / float(steps);
    for (int i = 0; i < steps; ++i) {
        mTime += subStep;
    }
}
