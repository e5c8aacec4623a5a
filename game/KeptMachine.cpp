/*
 * Holds the machine last started and the file behind it. keep stores it in memory, clears the
 * rewound flag and writes the file; forRewind returns the kept machine or, before any keep, loads
 * it from the file and keeps that; isRewoundBuild compares a machine with the kept one. The
 * comparison looks at each beam's mass and outline only, and compares floats by their bits rather
 * than their values.
 */
#include "game/KeptMachine.h"

#include "game/MachineFile.h"
#include "kernel/Logger.h"

#include <cstring>

namespace {

// Compares raw bytes, so 0.0 and -0.0 differ, while two NaNs with the same bits match, unlike with
// ==.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const Vec2& a, const Vec2& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

// The same beams, springs and engines, in the same order, whatever the beams' states.
bool sameBuild(const Machine& a, const Machine& b) {
    // Totals and counts come first, so the loops below can index b with a's indices.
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

bool KeptMachine::isRewoundBuild(const Machine& now) const {
    // A kept machine must be present before sameBuild dereferences it.
    return rewound && machine && sameBuild(now, *machine);
}

void KeptMachine::keep(Machine now) {
    // A new start ends the rewound state, so isRewoundBuild is false until the flag is set again.
    rewound = false;
    machine = std::move(now);
    if (file.empty()) {
        return;
    }
    std::string reason;
    // The machine stays kept in memory even when the write fails; only the log line records the
    // failure.
    if (!writeMachineFile(file, *machine, reason)) {
        Logger::instance().write("Cannot keep the machine in " + file + ": " + reason);
    }
}

const Machine* KeptMachine::forRewind() {
    if (!machine) {
        // Before any start: the machine of the last session, if its file holds one.
        if (file.empty()) {
            return nullptr;
        }
        Machine read;
        FileError error;
        // On a failed read, machine stays empty, so a later call tries the file again.
        if (!readMachineFile(file, read, error)) {
            Logger::instance().write("Cannot rewind: " + describeFileError(file, error));
            return nullptr;
        }
        machine = std::move(read);
    }
    // The pointer is into machine, so the next keep replaces what it points at.
    return &*machine;
}
