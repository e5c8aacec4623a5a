// The game's input operations and the editing tools they drive: drawing and dragging beams,
// springs, engines, deleting, gravity, and the run keys.
//
// A tool acts only in the Editing state (paused, not finished) with the pointer inside the build
// zone. The zone limits where the pointer is when a tool acts, not where the machine lies: a beam
// may stick out of it by half its width. Refused input is ignored silently.
#include "game/Fulcrix.h"

#include "game/Keys.h"
#include "kernel/SDLKernel.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

namespace {

// An engine's drive torque per kg of its beam; negative turns clockwise (y up).
constexpr float kEngineTorquePerKg = -50.0f;
// An engine's speed limit, radians per second (the float nearest pi).
constexpr float kEngineMaxSpeed = 3.1415927f;
constexpr float kEngineCost = 150.0f;

constexpr float kSpringStiffness = 900.0f; // force per unit of stretch
constexpr float kSpringDamping = 4.0f;     // force per unit of stretching speed
// A spring costs this much per unit of its rest length.
constexpr float kSpringCostPerLength = 2.0f;

// The drag pull's stiffness per kg of the dragged beam, so every beam follows the pointer alike.
constexpr float kDragStiffnessPerKg = 10.0f;

} // namespace

Vec2 Fulcrix::screenToWorld(unsigned x, unsigned y) {
    const float width = static_cast<float>(sScreenWidth);
    const float height = static_cast<float>(sScreenHeight);
    return Vec2(static_cast<float>(x) / width * kWorldSize,
                (height - static_cast<float>(y)) / height * kWorldSize);
}

bool Fulcrix::mouseInBuildZone() const {
    return pointInPolygon(*mBuildZone, mMouse);
}

// --- Keys -------------------------------------------------------------------------------------

void Fulcrix::keyDown(SDLKernel* kernel, int key) {
    // The modifiers and their combinations: undo and redo (Undo.cpp).
    if (key == Key::kLeftCtrl || key == Key::kRightCtrl) {
        mCtrlDown = true;
        return;
    }
    if (key == Key::kLeftShift || key == Key::kRightShift) {
        mShiftDown = true;
        return;
    }
    if (mCtrlDown && (key == Key::kZ || key == Key::kY)) {
        if (key == Key::kZ && !mShiftDown) {
            undo();
        } else {
            redo();
        }
        return;
    }

    // The run keys work in every state and wherever the pointer is.
    switch (key) {
    case Key::kEscape:
        if (kernel) {
            kernel->quit();
        }
        break;
    case Key::kReturn:
        clearWorld();
        mHistory.clear();
        break;
    case Key::kSpace:
        if (mPaused && !mFinished) {
            keepMachine(); // Editing to Running: the machine as it starts (Rewind.cpp)
        }
        mPaused = !mPaused;
        break;
    case Key::kR:
        rewind();
        mHistory.clear();
        break;
    case Key::kPageDown:
        switchLevel(+1);
        return;
    case Key::kPageUp:
        switchLevel(-1);
        return;
    case Key::kL:
        shareMachine(); // Share.cpp
        break;
    default:
        break;
    }

    // The tool keys: Editing only, pointer in the build zone.
    if (mFinished || !mPaused) {
        return;
    }
    if (mBuildZone && !mouseInBuildZone()) {
        return;
    }
    switch (key) {
    case Key::kB:
        if (Physics::Body* beam = beamAt(mMouse)) {
            editStep([&] { placeEngine(beam); });
        }
        break;
    case Key::kG:
        mGravityOn = !mGravityOn;
        mPhysics->setGravity(mGravityOn ? Vec2(0.0f, PhysicsSystem::kDefaultGravityY)
                                        : Vec2(0.0f, 0.0f));
        break;
    case Key::kDelete:
        if (Physics::Body* beam = beamAt(mMouse)) {
            editStep([&] { deleteBeam(beam); });
        }
        break;
    default:
        break;
    }
}

// --- Mouse ------------------------------------------------------------------------------------

void Fulcrix::mouseMotion(SDLKernel*, unsigned x, unsigned y, int, int) {
    mMouse = screenToWorld(x, y);
}

void Fulcrix::mouseButtonDown(SDLKernel*, unsigned button, unsigned x, unsigned y) {
    mMouse = screenToWorld(x, y);
    if (mFinished) {
        return;
    }
    if (mBuildZone && !mouseInBuildZone()) {
        return;
    }
    if (!mPaused) {
        return;
    }

    Physics::Body* beam = beamAt(mMouse);
    if (button == MouseButton::kLeft) {
        if (beam) {
            // A press over a beam grabs it, replacing any drag in progress.
            mDragBody = beam;
            mAnchor = beam->toLocal(mMouse);
        } else {
            mCreatingBeam = true;
            mBeamStart = mMouse;
        }
    } else if (button == MouseButton::kRight && beam) {
        mAttachingSpring = true;
        mSpringBody = beam;
        mSpringAnchor = beam->toLocal(mMouse);
    }
}

void Fulcrix::mouseButtonUp(SDLKernel*, unsigned button, unsigned x, unsigned y) {
    mMouse = screenToWorld(x, y);
    // Releases while running or finished are ignored: a drag carried into a run goes on.
    if (mFinished || !mPaused) {
        return;
    }
    if (mBuildZone && !mouseInBuildZone()) {
        // A release of any button outside the zone cancels every tool in progress.
        mCreatingBeam = false;
        mDragBody = nullptr;
        mAttachingSpring = false;
        return;
    }

    if (button == MouseButton::kLeft) {
        if (mDragBody) {
            mDragBody = nullptr;
        } else if (mCreatingBeam) {
            mCreatingBeam = false;
            editStep([&] { createBeam(mBeamStart, mMouse); });
        }
    } else if (button == MouseButton::kRight && mAttachingSpring) {
        Physics::Body* beam = beamAt(mMouse);
        if (beam && beam != mSpringBody) {
            editStep([&] { attachSpring(beam); });
        }
        mAttachingSpring = false;
    }
}

// --- Beams ------------------------------------------------------------------------------------

Physics::Body* Fulcrix::beamAt(const Vec2& point) const {
    // Where beams overlap, the oldest wins.
    for (Physics::Body* beam : mBeams) {
        if (pointInPolygon(*beam->mShape, beam->toLocal(point))) {
            return beam;
        }
    }
    return nullptr;
}

Polygon Fulcrix::beamCorners(const Vec2& start, const Vec2& end) const {
    // A rectangle mBeamWidth wide around the segment, wound clockwise.
    const Vec2 d = end - start;
    const Vec2 normal = Vec2(-d.y, d.x) / (start - end).length();
    const Vec2 h = normal * mBeamWidth * 0.5f;
    return Polygon{start - h, start + h, end + h, end - h};
}

void Fulcrix::createBeam(const Vec2& start, const Vec2& end) {
    const float length = (start - end).length();
    if (!(length >= kMinBeamLength)) {
        return;
    }

    Polygon* outline = new Polygon(beamCorners(start, end));

    // Body: one kg per unit of length, placed at the corners' average.
    Physics::Body* beam = new Physics::Body();
    beam->setMass(length);
    beam->setShape(outline);

    addBeam(beam);
    recomputeWeight();
}

void Fulcrix::deleteBeam(Physics::Body* beam) {
    // A beam that carries a spring end or an engine stays until the world is cleared.
    for (const Physics::Spring* spring : mSprings) {
        if (spring->mBodyA == beam || spring->mBodyB == beam) {
            return;
        }
    }
    for (const Spinner* engine : mEngines) {
        if (engine->mBody == beam) {
            return;
        }
    }

    removeBeam(beam);
    recomputeWeight();
}

void Fulcrix::recomputeWeight() {
    // Summed afresh in creation order, so that deleting a beam leaves no rounding behind: the
    // weight is always the sum a machine of these beams alone would have.
    mWeight = 0.0f;
    for (const Physics::Body* beam : mBeams) {
        mWeight += beam->mMass;
    }
}

void Fulcrix::endToolsOn(const Physics::Body* beam) {
    if (mDragBody == beam) {
        mDragBody = nullptr;
    }
    if (mSpringBody == beam) {
        mSpringBody = nullptr;
        mAttachingSpring = false;
    }
}

// --- Engines and springs ----------------------------------------------------------------------

void Fulcrix::placeEngine(Physics::Body* beam) {
    MachineEngine engine;
    engine.axle = beam->toLocal(mMouse);
    engine.driveTorque = beam->mMass * kEngineTorquePerKg;
    engine.maxSpeed = kEngineMaxSpeed;
    engine.enabled = true;
    addEngine(engine, beam);
    mCost += kEngineCost;
}

void Fulcrix::attachSpring(Physics::Body* beamB) {
    // A new spring is relaxed: its rest length is the anchors' distance now.
    const Vec2 anchorA = mSpringBody->toWorld(mSpringAnchor);
    const float restLength = (anchorA - mMouse).length();

    MachineSpring spring;
    spring.stiffness = kSpringStiffness;
    spring.damping = kSpringDamping;
    spring.restLength = restLength;
    spring.anchorA = mSpringAnchor;
    spring.anchorB = beamB->toLocal(mMouse);
    mCost += kSpringCostPerLength * restLength;
    addSpring(spring, mSpringBody, beamB);
}

// --- Drag -------------------------------------------------------------------------------------

void Fulcrix::applyDragForce() {
    // A spring without damping from the grabbed point to the pointer, stiffer for heavier beams.
    const Vec2 grabbed = mDragBody->toWorld(mAnchor);
    const float stiffness = mDragBody->mMass * kDragStiffnessPerKg;
    mDragBody->applyForceAt((mMouse - grabbed) * stiffness, grabbed);
}
