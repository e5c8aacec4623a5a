// Bit-for-bit comparison of what a step writes into the bodies of two scenes, and a digest of it.
#pragma once

#include "support/Scenes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace BodyBytes {

// Everything a step writes into a body, compared as raw bytes, beam by beam.
inline void expectSameBodies(const Scenes::Scene& expected, const Scenes::Scene& actual,
                             const char* what, int step) {
    ASSERT_EQ(expected.beams.size(), actual.beams.size()) << what;
    for (std::size_t i = 0; i < expected.beams.size(); ++i) {
        const Physics::Body& e = *expected.beams[i];
        const Physics::Body& a = *actual.beams[i];
        EXPECT_EQ(std::memcmp(&e.mCurrent, &a.mCurrent, sizeof e.mCurrent), 0)
            << what << ": body " << i << " after step " << step;
        EXPECT_EQ(std::memcmp(&e.mPrevious, &a.mPrevious, sizeof e.mPrevious), 0)
            << what << ": body " << i << " after step " << step;
        EXPECT_EQ(std::memcmp(&e.mForce, &a.mForce, sizeof e.mForce), 0)
            << what << ": body " << i << " after step " << step;
        EXPECT_EQ(std::memcmp(&e.mTorque, &a.mTorque, sizeof e.mTorque), 0)
            << what << ": body " << i << " after step " << step;
    }
}

// FNV-1a over the same bytes, beam by beam, folded into digest.
inline void mix(std::uint64_t& digest, const Scenes::Scene& scene) {
    auto add = [&digest](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            digest = (digest ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (const Physics::Body* body : scene.beams) {
        add(&body->mCurrent, sizeof body->mCurrent);
        add(&body->mPrevious, sizeof body->mPrevious);
        add(&body->mForce, sizeof body->mForce);
        add(&body->mTorque, sizeof body->mTorque);
    }
}

constexpr std::uint64_t kDigestStart = 14695981039346656037ull;

} // namespace BodyBytes
