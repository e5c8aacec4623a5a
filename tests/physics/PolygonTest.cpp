// The polygon queries: the crossing test, the nearest edge and boundary point, the inertia.
#include "physics/Polygon.h"

#include <gtest/gtest.h>

namespace {

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Polygon kTriangle{{0, 0}, {2, 0}, {1, 2}};
const Polygon kFloor{{0, 0}, {2, 0}, {2, 1}, {0, 1}}; // counter-clockwise, like the ground

// Every edge counts its left end and not its right one, so a point straight above or below a
// vertex is judged like its neighbours, and the sides follow the rule of the top and bottom: on a
// bottom or left edge inside, on a top or right edge outside.
TEST(PointInPolygon, FollowsTheHalfOpenCrossingCount) {
    struct Case {
        const Polygon* polygon;
        Vec2 point;
        bool inside;
        const char* why;
    };
    const Case cases[] = {
        {&kUnitSquare, {0.5f, 0.5f}, true, "centre"},
        {&kUnitSquare, {0.5f, 0.0f}, true, "on the bottom edge"},
        {&kUnitSquare, {0.5f, 1.0f}, false, "on the top edge"},
        {&kUnitSquare, {0.0f, 0.5f}, true, "on the left edge"},
        {&kUnitSquare, {1.0f, 0.5f}, false, "on the right edge"},
        {&kUnitSquare, {0.0f, 0.0f}, true, "on the bottom left corner"},
        {&kUnitSquare, {0.5f, -0.1f}, false, "below"},
        {&kUnitSquare, {1.5f, 0.5f}, false, "right of it"},
        {&kTriangle, {1.0f, 1.0f}, true, "inside the triangle, below the apex"},
        {&kTriangle, {1.0f, 3.0f}, false, "straight above the apex"},
        {&kTriangle, {1.0f, -1.0f}, false, "straight below the apex"},
        {&kTriangle, {1.5f, 3.0f}, false, "above the triangle off the apex"},
        {&kTriangle, {0.0f, 1.0f}, false, "above the left corner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointInPolygon(*c.polygon, c.point), c.inside) << c.why;
    }
    EXPECT_FALSE(pointInPolygon(Polygon{}, Vec2(0, 0)));
}

TEST(PointInPolygon, DoesNotDependOnWinding) {
    const Polygon clockwise(kUnitSquare.rbegin(), kUnitSquare.rend());
    EXPECT_TRUE(pointInPolygon(clockwise, Vec2(0.5f, 0.5f)));
    EXPECT_FALSE(pointInPolygon(clockwise, Vec2(0.5f, 1.5f)));
}

TEST(ClosestEdge, FirstEdgeWinsATie) {
    // (1.9, 0.5) is nearest the right edge.
    const Edge right = closestEdge(kFloor, Vec2(1.9f, 0.5f));
    EXPECT_EQ(right.start, Vec2(2, 0));
    EXPECT_EQ(right.end, Vec2(2, 1));
    // The centre of the floor is 0.5 from both long edges: edge 0 comes first.
    const Edge tie = closestEdge(kFloor, Vec2(1.0f, 0.5f));
    EXPECT_EQ(tie.start, Vec2(0, 0));
    EXPECT_EQ(tie.end, Vec2(2, 0));
}

TEST(ClosestEdge, NeverChoosesAnEdgeOfZeroLength) {
    // The doubled vertex makes edge 0 of length 0, right at the point.
    const Polygon doubled{{0, 0}, {0, 0}, {4, 0}, {4, 1}, {0, 1}};
    const Edge edge = closestEdge(doubled, Vec2(0, 0));
    EXPECT_EQ(edge.start, Vec2(0, 0));
    EXPECT_EQ(edge.end, Vec2(4, 0));
}

TEST(ClosestBoundaryPoint, GivesTheOutwardNormalOfACounterClockwisePolygon) {
    struct Case {
        Vec2 p;
        Vec2 point;
        Vec2 normal;
    };
    const Case cases[] = {
        {{1.0f, 0.2f}, {1, 0}, {0, -1}},
        {{1.0f, 0.9f}, {1, 1}, {0, 1}},
        {{1.95f, 0.5f}, {2, 0.5f}, {1, 0}},
        {{3.0f, -1.0f}, {2, 0}, {0, -1}}, // off a corner: two edges tie, the first wins
    };
    for (const Case& c : cases) {
        Vec2 point, normal;
        closestBoundaryPoint(c.p, kFloor, point, normal);
        EXPECT_FLOAT_EQ(point.x, c.point.x) << c.p.x << ", " << c.p.y;
        EXPECT_FLOAT_EQ(point.y, c.point.y) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(normal, c.normal) << c.p.x << ", " << c.p.y;
    }
}

TEST(ClosestBoundaryPoint, PointsIntoAClockwiseOutline) {
    const Polygon outline{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}; // a body's, clockwise
    Vec2 point, normal;
    closestBoundaryPoint(Vec2(0.0f, -0.8f), outline, point, normal);
    EXPECT_EQ(point, Vec2(0, -1));
    EXPECT_EQ(normal, Vec2(0, 1));
}

TEST(ClosestBoundaryPoint, OutlineWithoutLengthGivesAZeroNormal) {
    const Polygon dot{{3, 4}, {3, 4}, {3, 4}};
    Vec2 point, normal;
    closestBoundaryPoint(Vec2(0, 0), dot, point, normal);
    EXPECT_EQ(point, Vec2(3, 4));
    EXPECT_EQ(normal, Vec2(0, 0));
    closestBoundaryPoint(Vec2(1, 1), Polygon{}, point, normal); // no vertex at all
    EXPECT_EQ(point, Vec2(0, 0));
    EXPECT_EQ(normal, Vec2(0, 0));
}

TEST(PolygonInertia, IsThatOfPointMassesAtTheVertices) {
    const Polygon beam{{-5, -1}, {-5, 1}, {5, 1}, {5, -1}};
    EXPECT_FLOAT_EQ(polygonInertia(beam, 10.0f), 260.0f);
    EXPECT_EQ(polygonInertia(Polygon{}, 10.0f), 0.0f);
}

TEST(TranslatePolygon, SubtractsTheOffsetInPlace) {
    Polygon p{{1, 2}, {3, 4}};
    translatePolygon(p, Vec2(1, 1));
    EXPECT_EQ(p, (Polygon{{0, 1}, {2, 3}}));
}

} // namespace
