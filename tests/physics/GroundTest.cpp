// The level's ground as one solid: where its pieces touch and overlap, a vertex that has sunk in
// comes out where the ground meets open space, never onto a seam, into another piece or out of
// the level; where pieces neither touch nor overlap, the contact pass is exactly the plain one.
#include "support/GroundJudge.h"
#include "support/Scenes.h"

#include "physics/PolygonQueries.h"
#include "physics/SolidGround.h"
#include "support/DesignedLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

using Physics::Body;
using Physics::SolidGround;
using Scenes::Scene;

enum Piece { kFloor, kRamp, kLeftWall, kRightWall, kCeiling };

// The level's pieces and enclosure, described together.
struct LevelGround {
    Physics::Ground level = Level::ground();
    const std::vector<Polygon>& pieces = level.pieces();
    const SolidGround& ground = level.solid();
};

TEST(SolidGround, OpenStretchesOfTheLevelAreWhereItMeetsOpenSpace) {
    LevelGround level;
    const float rampBackFoot = 58.0f - 16.0f / 7.0f; // the ramp's back crosses the floor's top
    struct Case {
        Piece piece;
        std::size_t edge;
        std::vector<SolidGround::OpenStretch> open; // from the edge's end vertex
        const char* what;
    };
    const Case cases[] = {
        {kFloor, 0, {}, "floor's bottom: the level's outside"},
        {kFloor, 1, {}, "floor's right end: flush against the wall"},
        {kFloor, 2, {{{2, 5}, {15, 5}}, {{rampBackFoot, 5}, {58, 5}}}, "floor's top, but the ramp"},
        {kFloor, 3, {}, "floor's left end: flush against the wall"},
        {kRamp, 0, {}, "ramp's bottom: buried in the floor"},
        {kRamp, 1, {{{50, 10}, {rampBackFoot, 5}}}, "ramp's back, above the floor"},
        {kRamp, 2, {{{15, 5}, {50, 10}}}, "ramp's top"},
        {kRamp, 3, {}, "ramp's buried front"},
        {kLeftWall, 1, {{{2, 38}, {2, 5}}}, "left wall's face, between floor and ceiling"},
        {kLeftWall, 3, {}, "left wall's outer side"},
        {kRightWall, 3, {{{58, 5}, {58, 38}}}, "right wall's face"},
        {kCeiling, 0, {{{58, 38}, {2, 38}}}, "ceiling's underside"},
        {kCeiling, 2, {}, "ceiling's top: the level's outside"},
    };
    for (const Case& c : cases) {
        const auto open = level.ground.openStretches(c.piece, c.edge);
        ASSERT_EQ(open.size(), c.open.size()) << c.what;
        for (std::size_t i = 0; i < open.size(); ++i) {
            EXPECT_NEAR(open[i].from.x, c.open[i].from.x, 1e-5f) << c.what;
            EXPECT_NEAR(open[i].from.y, c.open[i].from.y, 1e-5f) << c.what;
            EXPECT_NEAR(open[i].to.x, c.open[i].to.x, 1e-5f) << c.what;
            EXPECT_NEAR(open[i].to.y, c.open[i].to.y, 1e-5f) << c.what;
        }
    }
    // Of all the pieces' corners only the ramp's peak stands in open space: every other one lies
    // on or in another piece, or on the level's outside.
    for (std::size_t piece = 0; piece < level.pieces.size(); ++piece) {
        for (std::size_t j = 0; j < level.pieces[piece].size(); ++j) {
            const bool peak = piece == kRamp && level.pieces[piece][j] == Vec2(50, 10);
            EXPECT_EQ(level.ground.isExposed(piece, j), peak) << piece << " " << j;
        }
        EXPECT_FALSE(level.ground.isOpenAllRound(piece));
    }
}

TEST(SolidGround, SunkenPointsComeOutWhereTheGroundMeetsOpenSpace) {
    LevelGround level;
    struct Case {
        Piece piece; // the piece the point is inside
        Vec2 p;
        Vec2 point;
        Vec2 normal;
        const char* what;
    };
    const Case cases[] = {
        {kFloor, {10, 4.5f}, {10, 5}, {0, 1}, "floor, clear of the seams: its top, as ever"},
        {kFloor, {2.3f, 3}, {2.3f, 5}, {0, 1}, "floor by the left wall: up, not into the seam"},
        {kFloor, {2, 4}, {2, 5}, {0, 1}, "on the seam itself: up onto the floor"},
        {kFloor, {57.8f, 4}, {57.8f, 5}, {0, 1}, "floor by the right wall"},
        {kFloor, {30, 1}, {0, 0}, {0, 0}, "deep under the ramp: onto the ramp, not out below"},
        {kFloor, {20, 4.9f}, {0, 0}, {0, 0}, "under the ramp's foot: onto the ramp"},
        {kRamp, {20, 4.8f}, {0, 0}, {0, 0}, "in both: onto the ramp's top, not down"},
        {kLeftWall, {0.5f, 20}, {2, 20}, {1, 0}, "deep in the left wall: back into the level"},
        {kRightWall, {59.5f, 20}, {58, 20}, {-1, 0}, "deep in the right wall"},
        {kCeiling, {30, 39.5f}, {30, 38}, {0, -1}, "near the ceiling's top: down into the level"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pointInPolygon(level.pieces[c.piece], c.p)) << c.what;
        Vec2 point, normal;
        level.ground.nearestOpenPoint(c.piece, c.p, point, normal);
        EXPECT_LT(GroundJudge::depth(point), 1e-4) << c.what;
        if (c.normal == Vec2(0, 0)) {
            // Onto the ramp's top, whose normal points up and to the left.
            const Vec2 ramp = Vec2(-5, 35) / Vec2(-5, 35).length();
            EXPECT_NEAR(normal.x, ramp.x, 1e-6f) << c.what;
            EXPECT_NEAR(normal.y, ramp.y, 1e-6f) << c.what;
            EXPECT_NEAR(point.y, 5.0f + (point.x - 15.0f) / 7.0f, 1e-4f) << c.what;
            continue;
        }
        EXPECT_NEAR(point.x, c.point.x, 1e-5f) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-5f) << c.what;
        EXPECT_EQ(normal, c.normal) << c.what;
    }
}

// Where the nearest point of the piece is open, and wherever pieces neither touch nor overlap,
// the answer is bit for bit the plain query's.
TEST(SolidGround, GivesThePlainAnswerWhereverTheNearestPointIsOpen) {
    LevelGround level;
    const Polygon apartA{{0, 0}, {10, 0}, {10, 3}, {0, 3}};
    const Polygon apartB{{12, 0}, {20, 1}, {16, 6}};
    const SolidGround apart({apartA, apartB}, nullptr);
    EXPECT_TRUE(apart.isOpenAllRound(0));
    EXPECT_TRUE(apart.isOpenAllRound(1));

    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0.0f, 20.0f), y(0.0f, 6.0f);
    int floorPoints = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vec2 p(x(random), y(random));
        Vec2 plainPoint, plainNormal, point, normal;
        for (std::size_t piece = 0; piece < 2; ++piece) {
            const Polygon& polygon = piece == 0 ? apartA : apartB;
            if (pointInPolygon(polygon, p)) {
                Physics::Queries::closestBoundaryPoint(p, polygon, plainPoint, plainNormal);
                apart.nearestOpenPoint(piece, p, point, normal);
                ASSERT_EQ(std::memcmp(&point, &plainPoint, sizeof point), 0) << i;
                ASSERT_EQ(std::memcmp(&normal, &plainNormal, sizeof normal), 0) << i;
            }
        }
        // The level's floor left of the ramp, away from the wall: its top is nearest, and open.
        const Vec2 q(3.0f + 0.5f * p.x, 2.6f + 0.4f * p.y);
        if (q.x < 14.0f && q.y > 2.5f && 5.0f - q.y < q.x - 2.0f && 5.0f - q.y < 15.0f - q.x) {
            ++floorPoints;
            Physics::Queries::closestBoundaryPoint(q, level.pieces[kFloor], plainPoint,
                                                   plainNormal);
            level.ground.nearestOpenPoint(kFloor, q, point, normal);
            ASSERT_EQ(std::memcmp(&point, &plainPoint, sizeof point), 0) << i;
            ASSERT_EQ(std::memcmp(&normal, &plainNormal, sizeof normal), 0) << i;
        }
    }
    EXPECT_GT(floorPoints, 1000);
}

// Steps the scene, watching every corner: none may move more than a unit in one step.
double runWatchingThrows(Scene& scene, int steps) {
    double worst = 0.0;
    std::vector<std::vector<Vec2>> last;
    auto corners = [](const Body& body) {
        std::vector<Vec2> out;
        for (const Vec2& c : *body.mShape) {
            out.push_back(body.toWorld(c));
        }
        return out;
    };
    for (const Body* beam : scene.beams) {
        last.push_back(corners(*beam));
    }
    for (int s = 0; s < steps; ++s) {
        scene.world.step(Scenes::kFrameTime);
        for (std::size_t i = 0; i < scene.beams.size(); ++i) {
            const std::vector<Vec2> now = corners(*scene.beams[i]);
            for (std::size_t k = 0; k < now.size(); ++k) {
                worst = std::fmax(worst, (now[k] - last[i][k]).length());
            }
            last[i] = now;
        }
    }
    return worst;
}

// Beams dropped and drawn at both seams, at the ramp's foot, across its peak, and with corners on
// the columns of the pieces' vertices (x = 2, 15, 28, 50, 58): each comes to rest on the open
// side of the ground, and none is thrown more than a unit in a step.
TEST(SolidGround, BeamsAtSeamsAndVertexColumnsRestOnTheOpenSide) {
    struct Case {
        Vec2 start, end;
        const char* what;
    };
    const Case cases[] = {
        {{15.45f, 7.05f}, {5.55f, 16.95f}, "drawn against the left wall, 135 degrees"},
        {{3, 6.5f}, {3, 14}, "standing by the left wall"},
        {{3.5f, 8}, {10, 6.2f}, "lying down the left seam"},
        {{57, 6.5f}, {57, 14}, "standing by the right wall"},
        {{52, 20}, {57, 12}, "falling into the pocket behind the ramp"},
        {{12, 7}, {18, 7}, "over the ramp's foot"},
        {{14, 6.5f}, {16, 6.5f}, "short, on the ramp's foot"},
        {{46, 16}, {54, 16}, "flat across the ramp's peak"},
        {{49, 12}, {51, 18}, "tilted over the ramp's peak"},
        {{50, 11.5f}, {50, 20}, "upright over the ramp's peak"},
        {{28, 30}, {32, 30}, "flat, a corner column on x = 28 (the ramp's buried vertex)"},
        {{46, 25}, {50, 25}, "flat, a corner column on x = 50 (the ramp's peak)"},
        {{15, 20}, {19, 20}, "a corner column on x = 15 (the ramp's foot)"},
        {{2, 12}, {8, 12}, "centre line starting on x = 2 (the wall's face)"},
        {{52, 18}, {58, 18}, "centre line ending on x = 58 (the wall's face)"},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.addGround();
        const Body* beam = scene.addBeam(c.start, c.end);
        const double worst = runWatchingThrows(scene, 10 * 60);
        EXPECT_LE(worst, 1.0) << c.what;
        EXPECT_LT(GroundJudge::deepestCorner(*beam), 0.05) << c.what;
        EXPECT_LT(beam->velocity().length(), 0.3f) << c.what;
    }
}

// A beam that has got out of the level altogether (a spring that blew up can throw one through
// the floor in one step) lies in no piece, yet in the ground: it comes back into the level.
TEST(SolidGround, BeamsBeyondTheLevelComeBackIntoIt) {
    struct Case {
        Vec2 start, end;
        const char* what;
    };
    const Case cases[] = {
        {{8, -12}, {12, -12}, "under the floor"},
        {{-6, 20}, {-6, 26}, "left of the left wall"},
        {{62, 20}, {66, 21}, "right of the right wall"},
        {{20, 45}, {26, 45}, "over the ceiling"},
        {{9, -1}, {9, 8}, "through the floor, one end below it"},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.addGround();
        const Body* beam = scene.addBeam(c.start, c.end);
        scene.run(5 * 60);
        EXPECT_LT(GroundJudge::deepestCorner(*beam), 0.05) << c.what;
    }
}

// 1000 beams, some starting partly inside the floor, the ramp, a wall or the ceiling: after 600
// steps none is outside the level or inside the ground, the pile is at rest but for a few beams,
// and hardly a step of the last 100 ended early.
TEST(SolidGround, PileStartingPartlyInTheGroundSettlesInTheOpen) {
    Scene scene;
    scene.addGround();
    Scenes::dropBeamsPartlyInTheGround(scene, 1000, 1);
    int startingInTheGround = 0;
    for (const Body* beam : scene.beams) {
        startingInTheGround += GroundJudge::deepestCorner(*beam) > 0.0 ? 1 : 0;
    }
    EXPECT_GT(startingInTheGround, 100);

    int earlyEndsLate = 0;
    for (int step = 0; step < 600; ++step) {
        scene.world.step(Scenes::kFrameTime);
        earlyEndsLate += step >= 500 && scene.world.earlyEnds() > 0 ? 1 : 0;
    }
    EXPECT_LE(earlyEndsLate, 3);
    // At rest: a beam resting on the ground moves at most at what a few steps of gravity give it
    // between the contacts' impulses; after ten seconds a few long beams still rock on the ramp's
    // peak or in the pocket behind it.
    int inTheGround = 0, moving = 0;
    for (const Body* beam : scene.beams) {
        inTheGround += GroundJudge::deepestCorner(*beam) > 0.05 ? 1 : 0;
        moving += beam->velocity().length() > 1.0f ? 1 : 0;
    }
    EXPECT_EQ(inTheGround, 0);
    EXPECT_LE(moving, 10);
}

} // namespace
