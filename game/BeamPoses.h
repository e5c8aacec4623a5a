// The poses of the beams as the screen shows them: each beam's position and angle, bit for bit.
//
// A paused frame still steps the world, with no time; that step can push a beam that lies
// against the ground out of it, and can change a momentum, which nothing shows. The game takes the
// poses before such a step and compares them after it: the frame needs drawing only when a bit of
// a position or an angle changed (springs and engines are drawn from their beams' poses, so they
// moved only if a beam did). Comparing bits, not values, leaves nothing out: a change from -0 to
// +0 counts.
//
// The caller compares against the same list it recorded, unchanged in between.
#pragma once

#include "physics/Body.h"

#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

class BeamPoses {
public:
    void record(const std::list<Physics::Body*>& beams) {
        mBits.clear();
        for (const Physics::Body* beam : beams) {
            append(*beam);
        }
    }

    // Whether every beam's position and angle has the bits that record took.
    bool same(const std::list<Physics::Body*>& beams) const {
        std::size_t i = 0;
        for (const Physics::Body* beam : beams) {
            const std::uint32_t now[kWordsPerBeam] = {bits(beam->mCurrent.position.x),
                                                      bits(beam->mCurrent.position.y),
                                                      bits(beam->mCurrent.angle)};
            if (i + kWordsPerBeam > mBits.size() || std::memcmp(now, &mBits[i], sizeof now) != 0) {
                return false;
            }
            i += kWordsPerBeam;
        }
        return i == mBits.size();
    }

private:
    static constexpr std::size_t kWordsPerBeam = 3; // position x, y and angle

    static std::uint32_t bits(float value) {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    }
    void append(const Physics::Body& beam) {
        mBits.push_back(bits(beam.mCurrent.position.x));
        mBits.push_back(bits(beam.mCurrent.position.y));
        mBits.push_back(bits(beam.mCurrent.angle));
    }

    std::vector<std::uint32_t> mBits;
};
