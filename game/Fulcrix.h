// The game: the one application state of the program.
//
// Owns the physics world, the level, the player's machine (beams, springs, engines), the tool
// state and the run's totals. The program reaches its one object through Fulcrix::instance;
// tests may make their own. The logic lives in game/; the drawing (the presentation steps of init,
// render, the text) in game/Drawing.cpp, which hands what is shown to render/. Main thread only.
//
// Members are public so that the drawing side, tests and tools can read them; only the game's own
// operations change them.
#pragma once

#include "game/BeamPoses.h"
#include "game/EditHistory.h"
#include "game/KeptMachine.h"
#include "game/LevelMap.h"
#include "game/Machine.h"
#include "kernel/AppState.h"
#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FTGLTextureFont;
class PhysicsSystem;
class Spinner;
namespace Physics {
class Body;
class Spring;
} // namespace Physics

class Fulcrix : public AppState {
public:
    static Fulcrix& instance();

    Fulcrix();
    ~Fulcrix() override;
    Fulcrix(const Fulcrix&) = delete;
    Fulcrix& operator=(const Fulcrix&) = delete;

    // AppState
    void update(SDLKernel* kernel, float dt) override;
    void render(SDLKernel* kernel) override; // render/
    void init(SDLKernel* kernel) override;
    void cleanup(SDLKernel* kernel) override;
    void keyDown(SDLKernel* kernel, int key) override;
    void keyUp(SDLKernel* kernel, int key) override; // Ctrl and Shift, for undo and redo
    void mouseMotion(SDLKernel* kernel, unsigned x, unsigned y, int xrel, int yrel) override;
    void mouseButtonDown(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) override;
    void mouseButtonUp(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) override;
    void resized(SDLKernel* kernel) override; // render/: the pointer's mapping and the view
    // After an update: true while running, while a beam is drawn or dragged or a spring drawn,
    // and when the update moved a beam (a paused step that pushed one out of the ground, the goal
    // test that ended a run). Paused and idle, false: the screen keeps its picture.
    bool needsDrawing() const override;

    // (Re)builds the two zones and appends the ground pieces of the level in play; mGround must be
    // empty.
    void createLevel();
    // Return: cleanup, createLevel, totals to 0, not finished.
    void clearWorld();
    // A running frame of dt seconds: at most kMaxFrameTime of it is simulated, in as many equal
    // steps as keep every body from moving more than half a beam's width per step (usually one);
    // mTime adds what was simulated.
    void stepRunningWorld(float dt);

    // The editing tools (Tools.cpp). beamAt gives the oldest beam whose outline contains the
    // world point, or null. createBeam refuses a segment shorter than kMinBeamLength. deleteBeam
    // refuses a beam that carries a spring or an engine; beam must be one of mBeams.
    Physics::Body* beamAt(const Vec2& point) const;
    void createBeam(const Vec2& start, const Vec2& end);
    // The outline of the beam from start to end in world units, mBeamWidth wide, clockwise; the
    // two points must be apart.
    Polygon beamCorners(const Vec2& start, const Vec2& end) const;
    void deleteBeam(Physics::Body* beam);
    // mWeight = the masses of mBeams summed in creation order (0 with no beams).
    void recomputeWeight();
    void placeEngine(Physics::Body* beam);
    void attachSpring(Physics::Body* beamB);
    // The one path by which parts enter and leave the machine (Parts.cpp), used by the tools,
    // clearing, the rebuild and undo. addBeam appends a beam that has its mass and outline to
    // mBeams and the world; removeBeam ends the tools on a beam of mBeams, takes it out of both
    // and deletes it with its outline. addSpring and addEngine make the part from its fields on
    // beams of mBeams (the fields' beam indices are not read) and append it to its list and the
    // world; the remove operations take a part of the lists out and delete it. None changes the
    // totals: the caller sets mWeight (recomputeWeight) and mCost.
    void addBeam(Physics::Body* beam);
    void removeBeam(Physics::Body* beam);
    Physics::Spring* addSpring(const MachineSpring& fields, Physics::Body* beamA,
                               Physics::Body* beamB);
    void removeSpring(Physics::Spring* spring);
    Spinner* addEngine(const MachineEngine& fields, Physics::Body* beam);
    void removeEngine(Spinner* engine);
    // Removes every beam, then every spring, then every engine, each list front first.
    void removeAllParts();
    // A part's fields as a machine keeps them, with the given beam indices.
    static MachineSpring springFields(const Physics::Spring& spring, std::size_t beamA,
                                      std::size_t beamB);
    static MachineEngine engineFields(const Spinner& engine, std::size_t beam);

    // Pulls the grabbed point of mDragBody towards mMouse; mDragBody must be set.
    void applyDragForce();
    // Ends a drag or a spring drawing that holds beam, which is about to be deleted.
    void endToolsOn(const Physics::Body* beam);
    bool mouseInBuildZone() const;
    // Window pixels (origin top left) to world units (origin bottom left, y up).
    static Vec2 screenToWorld(unsigned x, unsigned y);

    // Beams shorter than this are refused, in world units: less than a pixel of any window up
    // to 6000 pixels across, so never drawn on purpose, and a near-zero mass would give a huge
    // inverse mass and inverse inertia.
    static constexpr float kMinBeamLength = 0.01f;

    // Rewind (Rewind.cpp). keepMachine, at Space from Editing to Running, keeps the machine as it
    // stands in mKept and writes it to mMachineFile; rewind, the R key, rebuilds mKept, or before
    // any start the file's machine, in Editing. machineNow reads the game, buildMachine clears the
    // world as Return does and builds a machine that readMachineText would accept.
    Machine machineNow() const;
    void keepMachine();
    void rewind();
    void buildMachine(const Machine& machine);
    // Adds the machine's beams, springs and engines to a world without them and sets the weight
    // and cost to the machine's; the machine must pass checkMachine.
    void rebuildParts(const Machine& machine);

    // Levels (Levels.cpp). The level in play is mLevels[mLevelIndex]. loadPlayerFiles reads the
    // levels folder and the progress file, where they are set, and selects the level last played;
    // init calls it. switchLevel steps to the next (+1) or previous (-1) level while editing is
    // allowed, clearing the world as Return does; false when there is none or editing is not
    // allowed. selectLevel makes the level of this number the one in play without building it;
    // false when there is none. recordScore keeps a finished run's score as the level's best when
    // it beats it.
    const LevelMap& level() const { return mLevels[mLevelIndex]; }
    void loadPlayerFiles();
    // Makes the game play this level alone (fulcrix --level), keeping neither the progress nor
    // the machine in files; before init.
    void playOwnLevel(LevelMap level);
    bool switchLevel(int step);
    bool selectLevel(int number);
    void recordScore();
    void saveProgress();
    // The best score of the level in play, or NaN when it has none.
    float bestScore() const;

    // Undo and redo (Undo.cpp), while editing is allowed. editStep runs one editing step of the
    // tools and records the machine before it when the step changed the machine. undo and redo
    // give back the machine before the last step, or after the step last undone, bit for bit,
    // weight and cost too; false when there is none or editing is not allowed. restoreMachine
    // replaces the machine with the given one, in the level in play. Return, R and a level
    // switch end the history.
    template <typename Step> void editStep(Step&& step);
    bool undo();
    bool redo();
    void restoreMachine(const Machine& machine);
    // A count of the parts made or removed by the tools, for telling whether a step changed the
    // machine.
    std::size_t partsChanged() const { return mPartsChanged; }

    // L (Share.cpp): the link to mKept. In the browser the page makes it, puts it on the
    // clipboard and shows it; on the desktop its fragment goes to the log and the terminal.
    void shareMachine();

    // The drawing side (render/).
    void initPresentation(SDLKernel* kernel);
    void drawHud();
    void drawScore();
    void deleteFont();

    FTGLTextureFont* mFont;
    Physics::Body* mDragBody;
    Vec2 mAnchor; // the grabbed point, in mDragBody's own frame
    Vec2 mMouse;
    std::list<Physics::Body*> mBeams;
    std::list<Polygon*> mGround;
    std::list<Physics::Spring*> mSprings;
    std::list<Spinner*> mEngines;
    std::uint32_t mGroundTexture;
    PhysicsSystem* mPhysics;
    Polygon* mBuildZone;
    Polygon* mGoalZone;
    float mTime;
    bool mFinished;
    bool mPaused;
    bool mGravityOn;
    bool mCreatingBeam;
    // Where the beam being drawn starts, in world units. The beam tool keeps its own point, apart
    // from the drag's mAnchor: both left-button tools can be in progress at once, since releases
    // are ignored while the simulation runs.
    Vec2 mBeamStart;
    std::uint32_t mBeamTexture;
    float mBeamWidth;
    bool mAttachingSpring;
    Physics::Body* mSpringBody;
    Vec2 mSpringAnchor;
    std::uint32_t mSpringTexture;
    std::uint32_t mEngineTexture;
    float mWeight;
    float mCost;

    // The machine last started, its file and whether R has just rebuilt it (Rewind.cpp), with the
    // names that the game's tools and tests use for its three parts.
    KeptMachine mKeptMachine;
    std::optional<Machine>& mKept = mKeptMachine.machine;
    bool& mRewound = mKeptMachine.rewound;
    std::string& mMachineFile = mKeptMachine.file;

    // The levels the game offers, in order (at first the designed level alone), and the one in
    // play.
    std::vector<LevelMap> mLevels{designedLevel()};
    std::size_t mLevelIndex = 0;
    // Where the levels and the player's progress are, relative to the run directory; empty: the
    // designed level alone, nothing kept (tests, fulcrix --score). Fulcrix::instance sets both.
    std::string mLevelsFolder;
    std::string mProgressFile;
    // Level number to best score.
    std::map<int, float> mBestScores;
    // The finished run beat the level's best score: the banner says so until the next clear.
    bool mNewBest = false;

    // The editing steps that undo and redo walk, and the modifier keys held.
    EditHistory mHistory;
    std::size_t mPartsChanged = 0;
    bool mCtrlDown = false;
    bool mShiftDown = false;

    // The last update ran the simulation or moved a beam (needsDrawing); the poses before a
    // paused step, to tell.
    bool mUpdateChangedScene = true;
    BeamPoses mPosesBeforeStep;

    // The window's size in pixels, copied from the kernel by init; maps mouse pixels to the world.
    static std::uint32_t sScreenWidth;
    static std::uint32_t sScreenHeight;
};

template <typename Step> void Fulcrix::editStep(Step&& step) {
    const std::size_t before = mPartsChanged;
    Machine machine = machineNow();
    step();
    if (mPartsChanged != before) {
        mHistory.record(std::move(machine));
    }
}
