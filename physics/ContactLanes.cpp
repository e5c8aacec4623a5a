// Compiled once for each instruction set that Highway targets (foreach_target.h includes this file
// again for each); the functions at the end call the one the processor runs best. AVX-512 is left
// out: its mask registers made the few lanes of an outline dearer than AVX2's vector masks.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "physics/ContactLanes.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "physics/ContactLanes.h"

#include <algorithm>
#if HWY_ARCH_X86
#include <cpuid.h>
#endif

HWY_BEFORE_NAMESPACE();
namespace Physics::Lanes::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// 4 lanes on every instruction set: a beam's outline has 4 vertices, and wider vectors would only
// carry empty lanes (AVX2 brings its three-operand instructions).
using Tag = hn::CappedTag<float, 4>;

void TurnVertices(const Vec2* vertices, std::size_t count, float c, float s, float* x, float* y,
                  float* sum) {
    const Tag d;
    const auto vc = hn::Set(d, c);
    const auto vs = hn::Set(d, s);
    for (std::size_t i = 0; i < count; i += hn::Lanes(d)) {
        hn::Vec<Tag> px, py;
        if (count - i >= hn::Lanes(d)) {
            hn::LoadInterleaved2(d, &vertices[i].x, px, py);
        } else {
            alignas(64) float localX[hn::MaxLanes(d)] = {};
            alignas(64) float localY[hn::MaxLanes(d)] = {};
            for (std::size_t k = 0; i + k < count; ++k) {
                localX[k] = vertices[i + k].x;
                localY[k] = vertices[i + k].y;
            }
            px = hn::Load(d, localX);
            py = hn::Load(d, localY);
        }
        // Transform::rotate: (c x - s y, s x + c y), each product rounded before the sum.
        const auto tx = hn::Sub(hn::Mul(vc, px), hn::Mul(vs, py));
        const auto ty = hn::Add(hn::Mul(vs, px), hn::Mul(vc, py));
        hn::StoreU(tx, d, x + i);
        hn::StoreU(ty, d, y + i);
        hn::StoreU(hn::Add(tx, ty), d, sum + i);
    }
}

std::size_t FirstInside(const float* x, const float* y, std::size_t count, std::size_t first,
                        float positionX, float positionY, const OutlineBounds* bounds,
                        const EdgeLines* edges) {
    const Tag d;
    const auto moveX = hn::Set(d, positionX);
    const auto moveY = hn::Set(d, positionY);
    // OutlineBounds::mayContain, term for term.
    const float reach = 2.0f * bounds->heightError + kMinimumMargin;
    const auto minX = hn::Set(d, bounds->minX);
    const auto maxX = hn::Set(d, bounds->maxX);
    const auto lowY = hn::Set(d, bounds->minY - reach);
    const auto highY = hn::Set(d, bounds->maxY + reach);
    const std::size_t edgeCount = edges->ax.size();
    for (std::size_t i = first; i < count; i += hn::Lanes(d)) {
        const auto px = hn::Add(hn::LoadU(d, x + i), moveX);
        const auto py = hn::Add(hn::LoadU(d, y + i), moveY);
        auto candidate = hn::FirstN(d, count - i);
        candidate = hn::AndNot(hn::Lt(px, minX), candidate);
        candidate = hn::AndNot(hn::Ge(px, maxX), candidate);
        candidate = hn::AndNot(hn::Lt(py, lowY), candidate);
        candidate = hn::AndNot(hn::Gt(py, highY), candidate);
        if (hn::AllFalse(d, candidate)) {
            continue;
        }
        // Queries::pointInPolygon: an edge flips the count where it spans p.x, counting its left
        // end and not its right one, and its height there is at or below p.y.
        auto inside = hn::Lt(px, px); // all false
        for (std::size_t e = 0; e < edgeCount; ++e) {
            const auto ax = hn::Set(d, edges->ax[e]);
            const auto bx = hn::Set(d, edges->bx[e]);
            const auto spans = hn::Or(hn::And(hn::Le(ax, px), hn::Lt(px, bx)),
                                      hn::And(hn::Le(bx, px), hn::Lt(px, ax)));
            const auto height =
                hn::Add(hn::Mul(hn::Set(d, edges->slope[e]), px), hn::Set(d, edges->offset[e]));
            inside = hn::Xor(inside, hn::And(spans, hn::Ge(py, height)));
        }
        candidate = hn::And(candidate, inside);
        if (!hn::AllFalse(d, candidate)) {
            return i + static_cast<std::size_t>(hn::FindFirstTrue(d, candidate));
        }
    }
    return count;
}

std::size_t FirstOutside(const float* x, const float* y, std::size_t count, std::size_t first,
                         float positionX, float positionY, float lowerX, float lowerY, float upperX,
                         float upperY) {
    const Tag d;
    const auto moveX = hn::Set(d, positionX);
    const auto moveY = hn::Set(d, positionY);
    for (std::size_t i = first; i < count; i += hn::Lanes(d)) {
        const auto px = hn::Add(hn::LoadU(d, x + i), moveX);
        const auto py = hn::Add(hn::LoadU(d, y + i), moveY);
        const auto outside =
            hn::Or(hn::Or(hn::Lt(px, hn::Set(d, lowerX)), hn::Gt(px, hn::Set(d, upperX))),
                   hn::Or(hn::Lt(py, hn::Set(d, lowerY)), hn::Gt(py, hn::Set(d, upperY))));
        const auto found = hn::And(hn::FirstN(d, count - i), outside);
        if (!hn::AllFalse(d, found)) {
            return i + static_cast<std::size_t>(hn::FindFirstTrue(d, found));
        }
    }
    return count;
}

} // namespace Physics::Lanes::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace Physics::Lanes {

namespace {

// Room after an outline's last vertex for the lanes to read (at least the lanes of Tag).
constexpr std::size_t kLaneRoom = 8;

// The functions of one instruction set.
struct Kernels {
    std::int64_t set; // Highway's target bit
    decltype(&HWY_STATIC_DISPATCH(TurnVertices)) turnVertices;
    decltype(&HWY_STATIC_DISPATCH(FirstInside)) firstInside;
    decltype(&HWY_STATIC_DISPATCH(FirstOutside)) firstOutside;
};

#define FULCRIX_LANES_KERNELS(SET, NAMESPACE)                                                      \
    Kernels {                                                                                      \
        SET, &NAMESPACE::TurnVertices, &NAMESPACE::FirstInside, &NAMESPACE::FirstOutside           \
    }

// The instruction sets built, widest first; the last is the one every processor that runs this
// build has (SSE2 on x86-64, where Highway's lanes are a plain loop).
const Kernels kBuilt[] = {
#if HWY_TARGETS & HWY_AVX2
    FULCRIX_LANES_KERNELS(HWY_AVX2, N_AVX2),
#endif
#if HWY_TARGETS & HWY_SSE4
    FULCRIX_LANES_KERNELS(HWY_SSE4, N_SSE4),
#endif
#if HWY_TARGETS & HWY_SSSE3
    FULCRIX_LANES_KERNELS(HWY_SSSE3, N_SSSE3),
#endif
    Kernels{HWY_STATIC_TARGET, &HWY_STATIC_DISPATCH(TurnVertices),
            &HWY_STATIC_DISPATCH(FirstInside), &HWY_STATIC_DISPATCH(FirstOutside)},
};

#undef FULCRIX_LANES_KERNELS

// Whether the processor, and the system for the wide registers, runs the instructions that
// Highway builds the set with. Highway's own dispatch would ask its shared library, whose loading
// runs an instruction that Valgrind cannot run; the processor's identification is read here.
bool processorRuns(std::int64_t set) {
#if HWY_ARCH_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (set == HWY_STATIC_TARGET || !__get_cpuid(1, &a, &b, &c, &d)) {
        return set == HWY_STATIC_TARGET;
    }
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse4 =
        ssse3 && (c & bit_SSE4_1) && (c & bit_SSE4_2) && (c & bit_PCLMUL) && (c & bit_AES);
    if (set == HWY_SSSE3) {
        return ssse3;
    }
    if (set == HWY_SSE4) {
        return sse4;
    }
    if (set == HWY_AVX2) {
        if (!sse4 || !(c & bit_OSXSAVE) || !(c & bit_AVX) || !(c & bit_FMA) || !(c & bit_F16C)) {
            return false;
        }
        unsigned xcr0 = 0, xcr0High = 0;
        __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
        const unsigned kSseAndAvxState = 6;
        unsigned a7 = 0, b7 = 0, c7 = 0, d7 = 0;
        return (xcr0 & kSseAndAvxState) == kSseAndAvxState &&
               __get_cpuid_count(7, 0, &a7, &b7, &c7, &d7) && (b7 & bit_AVX2) && (b7 & bit_BMI) &&
               (b7 & bit_BMI2);
    }
    return false;
#else
    return set == HWY_STATIC_TARGET;
#endif
}

// The widest set the processor runs, or the one a test asked for: looked up once, since the
// lanes of a beam's four corners are called for every body and ground piece.
const Kernels* gChosen = nullptr;

const Kernels& chosen() {
    if (!gChosen) {
        for (const Kernels& kernels : kBuilt) {
            if (processorRuns(kernels.set)) {
                gChosen = &kernels;
                break;
            }
        }
    }
    return *gChosen;
}

} // namespace

void EdgeLines::describe(const Polygon& polygon) {
    const std::size_t n = vertexCount(polygon);
    ax.resize(n);
    bx.resize(n);
    slope.resize(n);
    offset.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[nextVertex(i, n)];
        // Queries::flips, term for term; a vertical edge never spans a point, so its slope (not a
        // number, or infinite) is never used.
        const float m = (b.y - a.y) / (b.x - a.x);
        ax[i] = a.x;
        bx[i] = b.x;
        slope[i] = m;
        offset[i] = a.y - m * a.x;
    }
}

void TurnedOutline::turn(const Polygon& outline, float c, float s) {
    makeRoom(vertexCount(outline));
    chosen().turnVertices(outline.data(), count, c, s, x.data(), y.data(), sum.data());
}

void TurnedOutline::turnOneByOne(const Polygon& outline, const Transform& transform) {
    makeRoom(vertexCount(outline));
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 r = transform.rotate(outline[i]);
        x[i] = r.x;
        y[i] = r.y;
        sum[i] = r.x + r.y;
    }
}

void TurnedOutline::makeRoom(std::size_t vertices) {
    count = vertices;
    if (x.size() < count + kLaneRoom) {
        x.resize(count + kLaneRoom);
        y.resize(count + kLaneRoom);
        sum.resize(count + kLaneRoom);
    }
}

std::vector<std::int64_t> instructionSets() {
    std::vector<std::int64_t> sets;
    for (const Kernels& kernels : kBuilt) {
        if (processorRuns(kernels.set) &&
            std::find(sets.begin(), sets.end(), kernels.set) == sets.end()) {
            sets.push_back(kernels.set);
        }
    }
    return sets;
}

const char* instructionSetName(std::int64_t set) {
    return hwy::TargetName(set);
}

void useInstructionSet(std::int64_t set) {
    gChosen = nullptr;
    for (const Kernels& kernels : kBuilt) {
        if (kernels.set == set && processorRuns(set)) {
            gChosen = &kernels;
            break;
        }
    }
}

std::size_t firstInside(const TurnedOutline& outline, std::size_t first, const Vec2& position,
                        const OutlineBounds& bounds, const EdgeLines& edges) {
    return chosen().firstInside(outline.x.data(), outline.y.data(), outline.count, first,
                                position.x, position.y, &bounds, &edges);
}

std::size_t firstOutside(const TurnedOutline& outline, std::size_t first, const Vec2& position,
                         const Vec2& lower, const Vec2& upper) {
    return chosen().firstOutside(outline.x.data(), outline.y.data(), outline.count, first,
                                 position.x, position.y, lower.x, lower.y, upper.x, upper.y);
}

} // namespace Physics::Lanes

#endif // HWY_ONCE
