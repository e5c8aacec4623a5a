// The game: the one application state of the program.
//
// Owns the physics world, the level, the player's machine (beams, springs, engines), the tool
// state and the run's totals. The program reaches its one object through Fulcrix::instance;
// tests may make their own. The logic lives in game/, the drawing side of the same class (the
// presentation steps of init, render, the text) in render/. Main thread only.
//
// Members are public so that the drawing side, tests and tools can read them; only the game's own
// operations change them.
#pragma once

#include "game/Machine.h"
#include "kernel/AppState.h"
#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>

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
    void mouseMotion(SDLKernel* kernel, unsigned x, unsigned y, int xrel, int yrel) override;
    void mouseButtonDown(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) override;
    void mouseButtonUp(SDLKernel* kernel, unsigned button, unsigned x, unsigned y) override;

    // (Re)builds the two zones and appends the five ground pieces; mGround must be empty.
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

    // The machine last started, once there is one (Rewind.cpp).
    std::optional<Machine> mKept;
    // R has rebuilt mKept and the simulation has not started since.
    bool mRewound = false;
    // Where the machine is kept between sessions, relative to the run directory; empty: only in
    // memory (fulcrix --score, the fuzzers).
    std::string mMachineFile = "machine.txt";

    // The window's size in pixels, copied from the kernel by init; maps mouse pixels to the world.
    static std::uint32_t sScreenWidth;
    static std::uint32_t sScreenHeight;
};
