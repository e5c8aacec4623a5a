// The one path by which beams, springs and engines enter and leave the machine: the tools,
// clearing, the rebuild of a kept machine and undo all go through it. A spring's and an engine's
// fields are carried as a machine keeps them (MachineSpring, MachineEngine), so a field is added
// in one place here and in the machine file.
#include "game/Fulcrix.h"

#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Spinner.h"
#include "physics/Spring.h"

void Fulcrix::addBeam(Physics::Body* beam) {
    ++mPartsChanged;
    mBeams.push_back(beam);
    mPhysics->addBody(beam);
}

void Fulcrix::removeBeam(Physics::Body* beam) {
    ++mPartsChanged;
    endToolsOn(beam);
    mPhysics->removeBody(beam);
    mBeams.remove(beam);
    delete beam->mShape;
    delete beam;
}

Physics::Spring* Fulcrix::addSpring(const MachineSpring& fields, Physics::Body* beamA,
                                    Physics::Body* beamB) {
    ++mPartsChanged;
    Physics::Spring* spring = new Physics::Spring();
    spring->mBodyA = beamA;
    spring->mBodyB = beamB;
    spring->mStiffness = fields.stiffness;
    spring->mDamping = fields.damping;
    spring->mRestLength = fields.restLength;
    spring->mAnchorA = fields.anchorA;
    spring->mAnchorB = fields.anchorB;
    mSprings.push_back(spring);
    mPhysics->addMotor(spring);
    return spring;
}

void Fulcrix::removeSpring(Physics::Spring* spring) {
    ++mPartsChanged;
    mPhysics->removeMotor(spring);
    mSprings.remove(spring);
    delete spring;
}

Spinner* Fulcrix::addEngine(const MachineEngine& fields, Physics::Body* beam) {
    ++mPartsChanged;
    Spinner* engine = new Spinner();
    engine->mBody = beam;
    engine->mAxle = fields.axle;
    engine->mDriveTorque = fields.driveTorque;
    engine->mMaxSpeed = fields.maxSpeed;
    engine->mEnabled = fields.enabled;
    mEngines.push_back(engine);
    mPhysics->addMotor(engine);
    return engine;
}

void Fulcrix::removeEngine(Spinner* engine) {
    ++mPartsChanged;
    mPhysics->removeMotor(engine);
    mEngines.remove(engine);
    delete engine;
}

MachineSpring Fulcrix::springFields(const Physics::Spring& spring, std::size_t beamA,
                                    std::size_t beamB) {
    MachineSpring fields;
    fields.beamA = beamA;
    fields.beamB = beamB;
    fields.stiffness = spring.mStiffness;
    fields.damping = spring.mDamping;
    fields.restLength = spring.mRestLength;
    fields.anchorA = spring.mAnchorA;
    fields.anchorB = spring.mAnchorB;
    return fields;
}

MachineEngine Fulcrix::engineFields(const Spinner& engine, std::size_t beam) {
    MachineEngine fields;
    fields.beam = beam;
    fields.axle = engine.mAxle;
    fields.driveTorque = engine.mDriveTorque;
    fields.maxSpeed = engine.mMaxSpeed;
    fields.enabled = engine.mEnabled;
    return fields;
}

void Fulcrix::removeAllParts() {
    while (!mBeams.empty()) {
        removeBeam(mBeams.front());
    }
    while (!mSprings.empty()) {
        removeSpring(mSprings.front());
    }
    while (!mEngines.empty()) {
        removeEngine(mEngines.front());
    }
}
