// The contact pass in SIMD lanes: every crossing test and every turned vertex as the scalar pass
// computes it, and whole steps bit for bit the scalar step's, on one thread and on several.
#include "BodyBytes.h"
#include "physics/BroadPhase.h"
#include "physics/ContactLanes.h"
#include "physics/PolygonQueries.h"
#include "physics/ThreadTuning.h"
#include "physics/Transform.h"
#include "support/Scenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Physics::Body;
using Scenes::Scene;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Runs check once on each instruction set this machine and this build have lanes for, then
// returns to the best.
template <class Check> void onEveryInstructionSet(Check check) {
    for (std::int64_t set : Physics::Lanes::instructionSets()) {
        Physics::Lanes::useInstructionSet(set);
        SCOPED_TRACE(Physics::Lanes::instructionSetName(set));
        check();
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    Physics::Lanes::useInstructionSet(0);
}

// The instruction sets the lanes run on here, each forced in turn by the tests below: printed,
// and where AVX2 is not on this machine the test says so by skipping (ctest registers it once
// more on its own as physics_lanes_avx2, which then reports a skip), while the other sets run.
TEST(Lanes, InstructionSetsThatRunHere) {
    std::string names;
    bool avx2 = false;
    for (const std::int64_t set : Physics::Lanes::instructionSets()) {
        const std::string name = Physics::Lanes::instructionSetName(set);
        names += " " + name;
        avx2 = avx2 || name == "AVX2";
    }
    std::cout << "lanes tested on:" << names << std::endl;
    RecordProperty("instruction_sets", names);
    ASSERT_FALSE(names.empty());
    if (!avx2) {
        GTEST_SKIP() << "AVX2 is not on this machine; the lanes ran on" << names;
    }
}

// The scalar pass's test of one world vertex against a polygon: its box, then the crossing test.
bool scalarInside(const Physics::OutlineBounds& bounds, const Polygon& polygon, const Vec2& w) {
    return bounds.mayContain(w) && Physics::Queries::pointInPolygon(polygon, w);
}

// Points where the crossing test is decided by a hair: on every vertex, straight above and below
// it, on every edge's middle, a float step either side of each, and numbers that are not finite;
// then random points around the polygon.
std::vector<Vec2> probePoints(const Polygon& polygon, std::uint32_t seed) {
    std::vector<Vec2> points;
    const std::size_t n = vertexCount(polygon);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[nextVertex(i, n)];
        const Vec2 middle = 0.5f * (a + b);
        for (const Vec2& p : {a, middle, Vec2(a.x, a.y + 1.0f), Vec2(a.x, a.y - 1.0f)}) {
            points.push_back(p);
            points.emplace_back(std::nextafter(p.x, -kInfinity), p.y);
            points.emplace_back(std::nextafter(p.x, kInfinity), p.y);
            points.emplace_back(p.x, std::nextafter(p.y, -kInfinity));
            points.emplace_back(p.x, std::nextafter(p.y, kInfinity));
        }
    }
    for (const Vec2& p : {Vec2(kNaN, 1.0f), Vec2(1.0f, kNaN), Vec2(kInfinity, 1.0f),
                          Vec2(-kInfinity, -kInfinity)}) {
        points.push_back(p);
    }
    Physics::OutlineBounds bounds;
    bounds.describe(polygon);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(bounds.minX - 2.0f, bounds.maxX + 2.0f);
    std::uniform_real_distribution<float> y(bounds.minY - 2.0f, bounds.maxY + 2.0f);
    for (int i = 0; i < 4000; ++i) {
        points.emplace_back(x(random), y(random));
    }
    return points;
}

// The level's pieces, a slanted triangle whose vertices share their x with its neighbours, and a
// body-like outline wound clockwise: every point's answer in lanes is the scalar answer, whichever
// vertex of a turned outline it is and wherever the search starts.
void checkCrossingTests() {
    Scene level;
    level.addGround();
    std::vector<Polygon> polygons = level.world.ground().pieces();
    polygons.push_back(Polygon{{0, 0}, {2, 0}, {1, 2}});
    polygons.push_back(Polygon{{-1, -1}, {-1, 1}, {0, 1.5f}, {1, 1}, {1, -1}, {0, -0.25f}});

    std::uint32_t seed = 1;
    for (const Polygon& polygon : polygons) {
        Physics::OutlineBounds bounds;
        bounds.describe(polygon);
        Physics::Lanes::EdgeLines edges;
        edges.describe(polygon);
        const std::vector<Vec2> points = probePoints(polygon, seed++);

        // The points as the vertices of outlines of every length up to 11, turned by angle 0 and
        // moved by a position, so that each lands on the probe point: the lanes' first vertex
        // inside, from every start, is the scalar pass's.
        const Vec2 position(0.5f, -0.25f);
        const Physics::Transform level(Vec2(), 0.0f);
        for (std::size_t length = 1; length <= 11; ++length) {
            for (std::size_t begin = 0; begin + length <= points.size(); begin += length) {
                Polygon outline;
                for (std::size_t k = 0; k < length; ++k) {
                    outline.push_back(points[begin + k] - position);
                }
                Physics::Lanes::TurnedOutline turned;
                turned.turn(outline, level.c, level.s);
                for (std::size_t first = 0; first < length; ++first) {
                    std::size_t expected = length;
                    for (std::size_t i = first; i < length; ++i) {
                        if (scalarInside(bounds, polygon, turned.vertex(i) + position)) {
                            expected = i;
                            break;
                        }
                    }
                    ASSERT_EQ(Physics::Lanes::firstInside(turned, first, position, bounds, edges),
                              expected)
                        << "polygon " << seed - 1 << ", outline of " << length << " from " << begin
                        << ", first " << first;
                }
            }
        }
    }
}
TEST(Lanes, CrossingTestsAnswerAsTheScalarPass) {
    onEveryInstructionSet(checkCrossingTests);
}

// Outlines of 1 to 11 vertices at many angles: the turned vertices, their sums and the search
// beyond the enclosure are the scalar pass's floats.
void checkTurnsAndEnclosure() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-9.0f, 9.0f);
    std::uniform_real_distribution<float> angle(-40.0f, 40.0f);
    const Vec2 lower(0, 0);
    const Vec2 upper(6, 4);
    for (std::size_t length = 1; length <= 11; ++length) {
        for (int round = 0; round < 200; ++round) {
            Polygon outline;
            for (std::size_t k = 0; k < length; ++k) {
                outline.emplace_back(coordinate(random), coordinate(random));
            }
            if (round == 0) {
                outline[0] = Vec2(kNaN, 1.0f);
            }
            const Physics::Transform transform(Vec2(3, 2), angle(random));
            Physics::Lanes::TurnedOutline lanes;
            Physics::Lanes::TurnedOutline scalar;
            lanes.turn(outline, transform.c, transform.s);
            scalar.turnOneByOne(outline, transform);
            for (std::size_t i = 0; i < length; ++i) {
                const float got[] = {lanes.x[i], lanes.y[i], lanes.sum[i]};
                const float want[] = {scalar.x[i], scalar.y[i], scalar.sum[i]};
                ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
                    << length << " vertices, round " << round << ", vertex " << i;
                const Vec2 toWorld = transform.toWorld(outline[i]);
                const Vec2 turned = lanes.vertex(i) + transform.position;
                ASSERT_EQ(std::memcmp(&toWorld, &turned, sizeof toWorld), 0);
            }
            for (std::size_t first = 0; first < length; ++first) {
                std::size_t expected = length;
                for (std::size_t i = first; i < length; ++i) {
                    const Vec2 w = scalar.vertex(i) + transform.position;
                    if (w.x < lower.x || w.x > upper.x || w.y < lower.y || w.y > upper.y) {
                        expected = i;
                        break;
                    }
                }
                ASSERT_EQ(
                    Physics::Lanes::firstOutside(lanes, first, transform.position, lower, upper),
                    expected)
                    << length << " vertices, round " << round << ", first " << first;
            }
        }
    }
}
TEST(Lanes, TurnedOutlinesAndTheEnclosureAnswerAsTheScalarPass) {
    onEveryInstructionSet(checkTurnsAndEnclosure);
}

// A pile of the tests' scenes, some of its bodies outlines of many vertices, stepped in lanes and
// one vertex at a time.
struct LanesScene {
    Scene scene;
    std::vector<std::unique_ptr<Polygon>> outlines;
    std::vector<std::unique_ptr<Body>> bodies;
};

enum class Pile {
    kDropped,
    kPartlyInTheGround,
    kMachines,
    kManyVertices,
    kSunkRow,
    kBeyondTheLevel
};

void fill(LanesScene& s, Pile pile) {
    constexpr std::uint32_t kSeed = 20261213;
    s.scene.addGround();
    switch (pile) {
    case Pile::kDropped:
        Scenes::dropBeams(s.scene, 300, kSeed);
        break;
    case Pile::kPartlyInTheGround:
        Scenes::dropBeamsPartlyInTheGround(s.scene, 200, kSeed);
        break;
    case Pile::kMachines:
        Scenes::dropMachines(s.scene, 40, kSeed);
        break;
    case Pile::kManyVertices: {
        // Clockwise outlines of 5 to 13 vertices, more than the lanes hold, some starting in the
        // ground.
        std::mt19937 random(kSeed);
        std::uniform_real_distribution<float> x(3.0f, 57.0f);
        std::uniform_real_distribution<float> y(4.0f, 36.0f);
        for (int i = 0; i < 60; ++i) {
            const int n = 5 + i % 9;
            auto outline = std::make_unique<Polygon>();
            const Vec2 centre(x(random), y(random));
            for (int k = 0; k < n; ++k) {
                const float a = -6.2831853f * float(k) / float(n);
                const float r = 1.0f + 0.5f * float(k % 3);
                outline->emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
            }
            auto body = std::make_unique<Body>();
            body->setMass(float(n));
            body->setShape(outline.get());
            s.scene.world.addBody(body.get());
            s.scene.beams.push_back(body.get());
            s.outlines.push_back(std::move(outline));
            s.bodies.push_back(std::move(body));
        }
        break;
    }
    case Pile::kSunkRow:
        Scenes::sinkRow(s.scene, 24, {11, 17});
        break;
    case Pile::kBeyondTheLevel:
        // Beams across each side of the level's box, on its sides and wholly beyond it.
        for (float t = 0.0f; t < 60.0f; t += 7.3f) {
            s.scene.addBeam({t, -1.5f}, {t + 3.0f, 1.0f});
            s.scene.addBeam({t, 39.0f}, {t + 2.0f, 42.5f});
            s.scene.addBeam({-2.0f, t * 0.6f}, {1.0f, t * 0.6f + 2.0f});
            s.scene.addBeam({59.0f, t * 0.6f}, {62.0f, t * 0.6f + 1.0f});
            s.scene.addBeam({t, -6.0f}, {t + 4.0f, -5.0f});
        }
        s.scene.addBeam({1.0f, 20.0f}, {1.0f, 26.0f}); // a corner on the box's side
        break;
    }
}

const char* name(Pile pile) {
    switch (pile) {
    case Pile::kDropped:
        return "dropped beams";
    case Pile::kPartlyInTheGround:
        return "beams partly in the ground";
    case Pile::kMachines:
        return "machines";
    case Pile::kManyVertices:
        return "outlines of many vertices";
    case Pile::kSunkRow:
        return "row with deep beams";
    case Pile::kBeyondTheLevel:
        return "beams beyond the level";
    }
    return "";
}

// The scalar step on one thread against the step in lanes on 1, 2 and 8 threads, with uneven
// frames and now and then one long enough to end steps early: every body bit for bit, the early
// ends and the contact passes counted.
void checkPiles() {
    constexpr int kSteps = 400;
    for (Pile pile : {Pile::kDropped, Pile::kPartlyInTheGround, Pile::kMachines,
                      Pile::kManyVertices, Pile::kSunkRow, Pile::kBeyondTheLevel}) {
        LanesScene scalar;
        fill(scalar, pile);
        scalar.scene.world.setThreadCount(1);
        Physics::ThreadTuning::setLanes(scalar.scene.world, false);
        const std::size_t threadCounts[] = {1, 2, 8};
        std::vector<std::unique_ptr<LanesScene>> lanes;
        for (std::size_t threads : threadCounts) {
            lanes.push_back(std::make_unique<LanesScene>());
            fill(*lanes.back(), pile);
            if (threads == 1) {
                lanes.back()->scene.world.setThreadCount(1);
            } else {
                lanes.back()->scene.useThreads(threads, 3);
            }
        }

        std::mt19937 random(5);
        std::uniform_int_distribution<int> frames(1, 8);
        int earlyEnds = 0;
        for (int step = 1; step <= kSteps; ++step) {
            const float dt = step % 67 == 0 ? 0.5f : float(frames(random)) / 120.0f;
            scalar.scene.world.step(dt);
            earlyEnds += scalar.scene.world.earlyEnds() > 0 ? 1 : 0;
            for (std::size_t i = 0; i < lanes.size(); ++i) {
                PhysicsSystem& world = lanes[i]->scene.world;
                world.step(dt);
                const std::string what = std::string(name(pile)) + ", in lanes on " +
                                         std::to_string(threadCounts[i]) + " threads";
                ASSERT_EQ(world.earlyEnds(), scalar.scene.world.earlyEnds()) << what << step;
                ASSERT_EQ(world.contactPasses(), scalar.scene.world.contactPasses())
                    << what << ", step " << step;
                BodyBytes::expectSameBodies(scalar.scene, lanes[i]->scene, what.c_str(), step);
                if (::testing::Test::HasFailure()) {
                    return;
                }
            }
        }
        if (pile == Pile::kSunkRow || pile == Pile::kPartlyInTheGround ||
            pile == Pile::kBeyondTheLevel) {
            EXPECT_GT(earlyEnds, 0) << name(pile) << ": deep corrections ended steps";
        }
    }
}
TEST(Lanes, PilesStepBitForBitAsTheScalarStep) {
    onEveryInstructionSet(checkPiles);
}

} // namespace
