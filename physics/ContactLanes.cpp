// Compiled once for each instruction set that Highway targets (foreach_target.h includes this file
// again for each); the functions at the end call the one the processor runs best.
// AVX-512's mask registers make the few lanes of an outline dearer than AVX2's vector masks.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "physics/ContactLanes.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "physics/ContactLanes.h"

HWY_BEFORE_NAMESPACE();
namespace Physics::Lanes::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Up to 8 lanes: an outline of the game has 4 vertices, and wider vectors would only carry more
// empty lanes.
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

// Room after an outline's last vertex for the widest lanes to read (CappedTag<float, 8>).
constexpr std::size_t kLaneRoom = 8;

} // namespace

HWY_EXPORT(TurnVertices);
HWY_EXPORT(FirstInside);
HWY_EXPORT(FirstOutside);

namespace {

// The functions of the instruction set chosen for this processor, looked up once: a call through
// Highway's dispatch asks the library for its choice every time, which costs as much as the work
// of a small outline.
struct Chosen {
    decltype(&HWY_STATIC_DISPATCH(TurnVertices)) turnVertices;
    decltype(&HWY_STATIC_DISPATCH(FirstInside)) firstInside;
    decltype(&HWY_STATIC_DISPATCH(FirstOutside)) firstOutside;
};

Chosen lookUp() {
    // A call through the dispatch makes Highway choose, if it has not yet; it looks at no vertex.
    HWY_DYNAMIC_DISPATCH(FirstOutside)(nullptr, nullptr, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const std::size_t index = hwy::GetChosenTarget().GetIndex();
    return Chosen{HWY_DISPATCH_TABLE(TurnVertices)[index], HWY_DISPATCH_TABLE(FirstInside)[index],
                  HWY_DISPATCH_TABLE(FirstOutside)[index]};
}

Chosen& chosen() {
    static Chosen functions = lookUp();
    return functions;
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
    return hwy::SupportedAndGeneratedTargets();
}

const char* instructionSetName(std::int64_t set) {
    return hwy::TargetName(set);
}

void useInstructionSet(std::int64_t set) {
    hwy::SetSupportedTargetsForTest(set);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    chosen() = lookUp();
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
