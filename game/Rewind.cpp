// The rewind: the machine kept at every start and rebuilt by R, in memory and in machine.txt.
//
// A game that is never sent R runs as if there were no rewind: keeping a machine only reads the
// game, and a failed write of the file logs one line and changes nothing. A rebuilt machine is the
// kept one bit for bit: the same outlines, masses, states, springs and engines, in the same order;
// started again unchanged, it starts from the kept states, whatever the paused frames in between
// pushed, so that from the same frame times it runs exactly as it did from its start
// (doc/machine-file.md).
#include "game/Fulcrix.h"

#include "game/MachineFile.h"
#include "kernel/Logger.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

#include <unordered_map>

static_assert(kMachineMinBeamMass == Fulcrix::kMinBeamLength,
              "a machine file holds the beams the game can make");

Machine Fulcrix::machineNow() const {
    Machine machine;
    machine.weight = mWeight;
    machine.cost = mCost;
    machine.level = level().number;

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
            machine.springs.push_back(springFields(*spring, a->second, b->second));
            machine.motors.push_back(Machine::Motor::kSpring);
        } else if (const auto* engine = dynamic_cast<const Spinner*>(motor)) {
            const auto on = index.find(engine->mBody);
            if (on == index.end()) {
                continue;
            }
            machine.engines.push_back(engineFields(*engine, on->second));
            machine.motors.push_back(Machine::Motor::kEngine);
        }
    }
    return machine;
}

void Fulcrix::keepMachine() {
    Machine now = machineNow();
    if (mKeptMachine.isRewoundBuild(now)) {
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
    mKeptMachine.keep(std::move(now));
}

void Fulcrix::rewind() {
    const Machine* machine = mKeptMachine.forRewind();
    if (!machine) {
        return;
    }
    // The machine is rebuilt in its own level.
    const int levelBefore = level().number;
    if (machine->level != level().number && !selectLevel(machine->level)) {
        Logger::instance().write("Cannot rewind: the machine is for level " +
                                 std::to_string(machine->level) + ", which is not there");
        return;
    }
    const bool otherLevel = machine->level != levelBefore;
    buildMachine(*machine);
    if (otherLevel) {
        saveProgress();
    }
}

void Fulcrix::buildMachine(const Machine& machine) {
    Logger::instance().write("Rewinding to the machine last started");
    clearWorld();
    rebuildParts(machine);
    mTime = 0.0f;
    mFinished = false;
    mPaused = true;
    mRewound = true;
}

void Fulcrix::rebuildParts(const Machine& machine) {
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
        addBeam(beam);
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
            addSpring(kept, beams[kept.beamA], beams[kept.beamB]);
        } else {
            if (nextEngine == machine.engines.size()) {
                break;
            }
            const MachineEngine& kept = machine.engines[nextEngine++];
            if (kept.beam >= beams.size()) {
                break;
            }
            addEngine(kept, beams[kept.beam]);
        }
    }

    recomputeWeight(); // the kept weight: the same masses summed in the same order
    mCost = machine.cost;
}
