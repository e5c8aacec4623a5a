// The rewind: the machine kept at every start and rebuilt by R, in memory and in machine.txt.
//
// An addition to a game whose keys left R unused and which kept nothing between sessions: a game
// that is never sent R runs exactly as it did before. Keeping a machine only reads the game; a
// failed write of the file logs one line and changes nothing. A rebuilt machine is the kept one bit
// for bit: the same outlines, masses, states, springs and engines, in the same order; started again
// unchanged, it starts from the kept states, whatever the paused frames in between pushed, so that
// from the same frame times it runs exactly as it did from its start (doc/machine-file.md).
#include "game/Fulcrix.h"

#include "game/MachineFile.h"
#include "kernel/Logger.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <cstring>
#include <unordered_map>

static_assert(kMachineMinBeamMass == Fulcrix::kMinBeamLength,
              "a machine file holds the beams the game can make");

Machine Fulcrix::machineNow() const {
    Machine machine;
    machine.weight = mWeight;
    machine.cost = mCost;

    std::unordered_map<const Physics::Body*, std::size_t> index;
    machine.beams.reserve(mBeams.size());
    for (const Physics::Body* beam : mBeams) {
        index.emplace(beam, machine.beams.size());
        MachineBeam kept;
        kept.mass = beam->mMass;
        kept.state = beam->mCurrent;
        kept.outline = *beam->mShape;
        machine.beams.push_back(std::move(kept));
    }

    // The springs and engines in the order the world applies them, which is the order they were
    // made in; every one holds beams of mBeams.
    for (const Physics::Motor* motor : mPhysics->motors()) {
        if (const auto* spring = dynamic_cast<const Physics::Spring*>(motor)) {
            const auto a = index.find(spring->mBodyA);
            const auto b = index.find(spring->mBodyB);
            if (a == index.end() || b == index.end()) {
                continue;
            }
            MachineSpring kept;
            kept.beamA = a->second;
            kept.beamB = b->second;
            kept.stiffness = spring->mStiffness;
            kept.damping = spring->mDamping;
            kept.restLength = spring->mRestLength;
            kept.anchorA = spring->mAnchorA;
            kept.anchorB = spring->mAnchorB;
            machine.springs.push_back(kept);
            machine.motors.push_back(Machine::Motor::kSpring);
        } else if (const auto* engine = dynamic_cast<const Spinner*>(motor)) {
            const auto on = index.find(engine->mBody);
            if (on == index.end()) {
                continue;
            }
            MachineEngine kept;
            kept.beam = on->second;
            kept.axle = engine->mAxle;
            kept.driveTorque = engine->mDriveTorque;
            kept.maxSpeed = engine->mMaxSpeed;
            kept.enabled = engine->mEnabled;
            machine.engines.push_back(kept);
            machine.motors.push_back(Machine::Motor::kEngine);
        }
    }
    return machine;
}

namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const Vec2& a, const Vec2& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

// The same beams, springs and engines, in the same order, whatever the beams' states.
bool sameBuild(const Machine& a, const Machine& b) {
    if (!sameBits(a.weight, b.weight) || !sameBits(a.cost, b.cost) ||
        a.beams.size() != b.beams.size() || a.springs.size() != b.springs.size() ||
        a.engines.size() != b.engines.size() || a.motors != b.motors) {
        return false;
    }
    for (std::size_t i = 0; i < a.beams.size(); ++i) {
        const MachineBeam& p = a.beams[i];
        const MachineBeam& q = b.beams[i];
        if (!sameBits(p.mass, q.mass) || p.outline.size() != q.outline.size()) {
            return false;
        }
        for (std::size_t c = 0; c < p.outline.size(); ++c) {
            if (!sameBits(p.outline[c], q.outline[c])) {
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < a.springs.size(); ++i) {
        const MachineSpring& p = a.springs[i];
        const MachineSpring& q = b.springs[i];
        if (p.beamA != q.beamA || p.beamB != q.beamB || !sameBits(p.stiffness, q.stiffness) ||
            !sameBits(p.damping, q.damping) || !sameBits(p.restLength, q.restLength) ||
            !sameBits(p.anchorA, q.anchorA) || !sameBits(p.anchorB, q.anchorB)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.engines.size(); ++i) {
        const MachineEngine& p = a.engines[i];
        const MachineEngine& q = b.engines[i];
        if (p.beam != q.beam || !sameBits(p.axle, q.axle) ||
            !sameBits(p.driveTorque, q.driveTorque) || !sameBits(p.maxSpeed, q.maxSpeed) ||
            p.enabled != q.enabled) {
            return false;
        }
    }
    return true;
}

} // namespace

void Fulcrix::keepMachine() {
    Machine now = machineNow();
    if (mRewound && mKept && sameBuild(now, *mKept)) {
        // The rewound machine starts again, with nothing built or removed since R. The paused
        // world's steps of no time may have pushed a beam that lies against the ground a little
        // since; the run starts from the kept states, so that it is the kept machine's run.
        std::size_t i = 0;
        for (Physics::Body* beam : mBeams) {
            beam->mCurrent = mKept->beams[i].state;
            beam->mPrevious = beam->mCurrent;
            beam->clearForces();
            now.beams[i].state = beam->mCurrent;
            ++i;
        }
    }
    mRewound = false;
    mKept = std::move(now);
    if (mMachineFile.empty()) {
        return;
    }
    std::string reason;
    if (!writeMachineFile(mMachineFile, *mKept, reason)) {
        Logger::instance().write("Cannot keep the machine in " + mMachineFile + ": " + reason);
    }
}

void Fulcrix::rewind() {
    if (!mKept) {
        // Before any start: the machine of the last session, if its file holds one.
        if (mMachineFile.empty()) {
            return;
        }
        Machine machine;
        MachineError error;
        if (!readMachineFile(mMachineFile, machine, error)) {
            Logger::instance().write("Cannot rewind: " + describeMachineError(mMachineFile, error));
            return;
        }
        mKept = std::move(machine);
    }
    buildMachine(*mKept);
}

void Fulcrix::buildMachine(const Machine& machine) {
    Logger::instance().write("Rewinding to the machine last started");
    clearWorld();

    std::vector<Physics::Body*> beams;
    beams.reserve(machine.beams.size());
    for (const MachineBeam& kept : machine.beams) {
        // The outline as the body held it, already centred on the body's position: setShape would
        // centre it again and move its last bits. setMass with the outline in place gives the
        // inverse mass and inverse inertia that setShape gave the original.
        Physics::Body* beam = new Physics::Body();
        beam->mShape = new Polygon(kept.outline);
        beam->setMass(kept.mass);
        beam->mCurrent = kept.state;
        beam->mPrevious = kept.state;
        beams.push_back(beam);
        mBeams.push_back(beam);
        mPhysics->addBody(beam);
    }

    std::size_t nextSpring = 0, nextEngine = 0;
    for (Machine::Motor motor : machine.motors) {
        // Every index is checked (checkMachine); a machine that failed the check stops here.
        if (motor == Machine::Motor::kSpring) {
            if (nextSpring == machine.springs.size()) {
                break;
            }
            const MachineSpring& kept = machine.springs[nextSpring++];
            if (kept.beamA >= beams.size() || kept.beamB >= beams.size()) {
                break;
            }
            Physics::Spring* spring = new Physics::Spring();
            spring->mBodyA = beams[kept.beamA];
            spring->mBodyB = beams[kept.beamB];
            spring->mStiffness = kept.stiffness;
            spring->mDamping = kept.damping;
            spring->mRestLength = kept.restLength;
            spring->mAnchorA = kept.anchorA;
            spring->mAnchorB = kept.anchorB;
            mSprings.push_back(spring);
            mPhysics->addMotor(spring);
        } else {
            if (nextEngine == machine.engines.size()) {
                break;
            }
            const MachineEngine& kept = machine.engines[nextEngine++];
            if (kept.beam >= beams.size()) {
                break;
            }
            Spinner* engine = new Spinner();
            engine->mBody = beams[kept.beam];
            engine->mAxle = kept.axle;
            engine->mDriveTorque = kept.driveTorque;
            engine->mMaxSpeed = kept.maxSpeed;
            engine->mEnabled = kept.enabled;
            mEngines.push_back(engine);
            mPhysics->addMotor(engine);
        }
    }

    recomputeWeight(); // the kept weight: the same masses summed in the same order
    mCost = machine.cost;
    mTime = 0.0f;
    mFinished = false;
    mPaused = true;
    mRewound = true;
}
