// The machine file's number text against the standard library's: floatText must write what
// std::to_chars writes, and parseFloatText accept, refuse and read what std::from_chars does, so
// that every machine file keeps its text and its meaning on a library without them.
#include "game/FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Writes the shortest text that std::to_chars gives for the float into a 64-character buffer;
// result.ptr marks where the text ends, since no terminator is written.
std::string standardText(float value) {
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The memcpy pair moves raw bits between float and integer, so tests can feed any bit pattern and
// compare results exactly, even the sign of a zero.
float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Floats where the shortest text is hardest: powers of two (a lopsided rounding interval) and
// their neighbours, the extremes, subnormals, round decimals and their neighbours.
std::vector<float> edgeFloats() {
    std::vector<float> values = {
        0.0f,   -0.0f,      1.0f,     0.1f,         0.0001f,       1e-5f,           100000.0f,
        1e6f,   1e7f,       123456.f, 1234567.f,    3.4028235e38f, 1.17549435e-38f, 1e-45f,
        7e-45f, 3.1415927f, 1e20f,    9.999999e-5f, 12.5f,         150.0f};
    // Every power of two a float can hold, from the smallest subnormal up to the largest exponent,
    // each with its neighbours on both sides.
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0f));
        values.push_back(std::nextafter(p, INFINITY));
    }
    // strtof rounds each decimal power to its nearest float, and its two neighbours are added the
    // same way.
    for (int e = -45; e <= 38; ++e) {
        const float p = std::strtof(("1e" + std::to_string(e)).c_str(), nullptr);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0f));
        values.push_back(std::nextafter(p, INFINITY));
    }
    return values;
}

TEST(FloatText, WritesWhatToCharsWrites) {
    std::vector<float> values = edgeFloats();
    std::mt19937 random(20240611);
    for (int i = 0; i < 100000; ++i) {
        // Random bit patterns reach every exponent equally often; only finite values are kept,
        // since only those are compared as text.
        const float value = fromBits(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    // A second batch drawn evenly from -100 to 100, as machineRange names it.
    std::uniform_real_distribution<float> machineRange(-100.0f, 100.0f);
    for (int i = 0; i < 50000; ++i) {
        values.push_back(machineRange(random));
    }
    for (const float value : values) {
        // The first mismatch stops the test, and its bits are printed so the value can be rebuilt.
        ASSERT_EQ(floatText(value), standardText(value)) << "bits " << bitsOf(value);
    }
}

TEST(FloatText, ReadsWhatFromCharsReads) {
    const char* const tokens[] = {
        "0",    "-0",    "1",        "-1.5",      "12.5",  ".5",    "5.",           "1e5",
        "1E5",  "1e+5",  "1e-5",     "3.1415927", "0.1",   "1e38",  "3.4028235e38", "3.5e38",
        "1e39", "-1e39", "1e-38",    "1e-45",     "1e-46", "1e-50", "7e-46",        "1.4e-45",
        "inf",  "-INF",  "Infinity", "infinit",   "nan",   "NaN",   "nan(1)",       "nan(",
        "+1",   " 1",    "1 ",       "",          "-",     ".",     "e5",           "1e",
        "1e+",  "0x10",  "1.2.3",    "--1",       "1,5",   "00012", "1e0005",       "99999999999"};
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        float standard = 42.0f;
        const std::string_view text(token);
        const std::from_chars_result result =
            std::from_chars(text.data(), text.data() + text.size(), standard);
        const bool whole = result.ptr == text.data() + text.size();
        FloatTextError expected = FloatTextError::kNone;
        // A range error across the whole token is kOutOfRange, but one reached on a prefix counts
        // as not a number; any other error or leftover character is kNotANumber, as with " 1",
        // which from_chars refuses because it skips no whitespace, or "1e", where it reads only
        // the "1".
        if (result.ec == std::errc::result_out_of_range) {
            expected = whole ? FloatTextError::kOutOfRange : FloatTextError::kNotANumber;
        } else if (result.ec != std::errc() || !whole) {
            expected = FloatTextError::kNotANumber;
        }
        float ours = 42.0f;
        EXPECT_EQ(parseFloatText(text, ours), expected);
        if (expected == FloatTextError::kNone) {
            // NaNs only need to be NaN on both sides, since their payloads may differ; every other
            // value must match to the bit, so "-0" must keep its sign.
            EXPECT_TRUE(std::isnan(standard) ? std::isnan(ours) : bitsOf(ours) == bitsOf(standard));
        }
    }
}

TEST(FloatText, EveryWrittenFloatReadsBackToItsBits) {
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        const float value = fromBits(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) {
            continue;
        }
        float back = 0.0f;
        // Text written by floatText must parse without error and back to the very same bits.
        ASSERT_EQ(parseFloatText(floatText(value), back), FloatTextError::kNone);
        ASSERT_EQ(bitsOf(back), bitsOf(value));
    }
}

} // namespace
