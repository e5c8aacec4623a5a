/*
 * Hashes the six state floats of each beam, in list order, with FNV-1a one byte at a time, and
 * writes the 64-bit result as fixed-width hexadecimal text.
 */
#include "game/Digest.h"

#include "physics/Body.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// memcpy takes the float's exact bits. The bytes go in low byte first, so the words are
// little-endian on any host and the digest agrees across computers.
void mix(std::uint64_t& hash, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (bits >> (8 * byte)) & 0xffu;
        hash *= kFnvPrime;
    }
}

} // namespace

std::uint64_t machineDigest(const std::list<Physics::Body*>& beams) {
    std::uint64_t hash = kFnvOffset;
    for (const Physics::Body* beam : beams) {
        const Physics::BodyState& state = beam->mCurrent;
        // This order and set of fields define the digest. Changing either changes every digest.
        for (const float value : {state.position.x, state.position.y, state.angle, state.momentum.x,
                                  state.momentum.y, state.angularMomentum}) {
            mix(hash, value);
        }
    }
    return hash;
}

std::string digestText(std::uint64_t digest) {
    // The buffer holds 16 digits plus the terminator. %016llx pads with zeros, so 0xff gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
