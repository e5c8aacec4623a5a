// The one transcendental function pair of the simulation, checked across C libraries: a body's
// transform (physics/Transform.h) takes the double-precision cosine and sine of its float angle
// and rounds them to floats. glibc (the desktop) and musl (the WebAssembly build) differ in the
// last bits of the doubles; what counts is whether the rounded floats differ. This program walks
// a set of float angles and prints a hash of every rounded cosine and sine, and how many angles it
// took; the native build and the build for node must print the same line (script/test).
//
// The angles: every float in [-4, 4] whose bit pattern is a multiple of kStride (the angles a
// settled machine holds), and kRandom floats spread over [-10^4, 10^4] by their bit patterns (the
// angles a body reaches after spinning for a long while).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr std::uint32_t kStride = 61;
constexpr int kRandom = 4000000;
constexpr float kNear = 4.0f;
constexpr float kFar = 10000.0f;

std::uint64_t sHash = 0xcbf29ce484222325ull;
std::uint64_t sAngles = 0;

void mixFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    sHash = (sHash ^ bits) * 0x100000001b3ull;
}

void check(float angle) {
    const double a = static_cast<double>(angle);
    mixFloat(static_cast<float>(std::cos(a)));
    mixFloat(static_cast<float>(std::sin(a)));
    ++sAngles;
}

} // namespace

int main() {
    std::uint32_t nearBits;
    std::memcpy(&nearBits, &kNear, sizeof nearBits);
    for (std::uint32_t bits = 0; bits <= nearBits; bits += kStride) {
        float angle;
        std::memcpy(&angle, &bits, sizeof angle);
        check(angle);
        check(-angle);
    }
    std::mt19937 random(12345);
    std::uint32_t farBits;
    std::memcpy(&farBits, &kFar, sizeof farBits);
    // mt19937's numbers are the same in every standard library; its distributions are not.
    for (int i = 0; i < kRandom; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(random() % (farBits + 1u));
        float angle;
        std::memcpy(&angle, &bits, sizeof angle);
        check(random() % 2 ? angle : -angle);
    }
    std::printf("cos and sin rounded to float: %llu angles, hash %016llx\n",
                static_cast<unsigned long long>(sAngles), static_cast<unsigned long long>(sHash));
    return 0;
}
