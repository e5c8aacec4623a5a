// The ground as one solid: which parts of the static polygons' outlines face open space.
//
// The level's pieces touch and overlap: the floor's ends lie flush against the walls, the
// ceiling's against them too, and the ramp's bottom lies buried in the floor. Taken one by one,
// each piece would push a vertex that has sunk into it out through its own nearest edge, even
// where that edge lies against or inside another piece: onto a seam, where no piece holds it, or
// down into the floor. SolidGround describes the static polygons together:
// - an open part is a stretch of an edge that faces open space: not inside another piece, not
//   flush against one, and inside the enclosure, if the world was given one (the level's
//   outside, beyond the walls, under the floor and over the ceiling, is no open space);
// - an exposed vertex is a piece's vertex that is neither inside nor on another piece, and lies
//   inside the enclosure.
// The contact pass pushes a vertex that has sunk into a piece to the nearest point of any open
// part, and lets only exposed vertices of a piece push a body.
//
// Where a piece's nearest point to a vertex lies on an open part, the answer is that point and
// its edge's normal, bit for bit the polygon queries' (closestBoundaryPoint). So a piece whose
// outline is open all round, like every piece of a world whose pieces neither touch nor overlap
// and that has no enclosure, gets exactly the plain queries' answers.
//
// Use: made once from the ground's pieces (Ground does so when the world is given its ground);
// then any number of threads may read it. Coordinates are world units.
#pragma once

#include "physics/Polygon.h"
#include "physics/Vec2.h"

#include <cstddef>
#include <vector>

namespace Physics {

// A box of the world outside which everything counts as solid ground, in world units.
struct Enclosure {
    Vec2 lower;
    Vec2 upper;
};

class SolidGround {
public:
    // No piece and no enclosure: all is open space.
    SolidGround() = default;
    // Describes the pieces, in this order (a piece's index is its place here). No enclosure
    // (null): the space around the pieces is all open.
    SolidGround(const std::vector<Polygon>& pieces, const Enclosure* enclosure);

    // Whether the piece at this index of the list has its whole outline open and every vertex
    // exposed: then the plain queries answer for it.
    bool isOpenAllRound(std::size_t piece) const { return mPieces[piece].openAllRound; }
    // Whether vertex j of the piece may push a body.
    bool isExposed(std::size_t piece, std::size_t vertex) const {
        return mPieces[piece].exposed[vertex] != 0;
    }

    // For a point p inside the piece at this index: the nearest point of any open part of the
    // ground, and the outward normal of the edge it lies on. The piece's own open parts are
    // tried first, so on equal distances it keeps its own answer. With no open part anywhere,
    // the piece's plain nearest boundary point.
    void nearestOpenPoint(std::size_t piece, const Vec2& p, Vec2& point, Vec2& normal) const;

    // Whether p lies beyond the enclosure, if there is one.
    bool isOutside(const Vec2& p) const {
        return mHasEnclosure && (p.x < mEnclosure.lower.x || p.x > mEnclosure.upper.x ||
                                 p.y < mEnclosure.lower.y || p.y > mEnclosure.upper.y);
    }
    // For a point beyond the enclosure: the nearest point of any open part and the outward normal
    // of its edge. False when no piece has an open part.
    bool nearestOpenPointFromOutside(const Vec2& p, Vec2& point, Vec2& normal) const;

    // The open parts of one edge, for tests: stretches of the edge from vertex i (start) to
    // vertex i + 1 (end), each given by its two end points, in order from the edge's end.
    struct OpenStretch {
        Vec2 from;
        Vec2 to;
    };
    std::vector<OpenStretch> openStretches(std::size_t piece, std::size_t edge) const;

private:
    // A stretch of an edge facing open space, in the edge's parameter t of the nearest-point
    // query (edgePoint: the point end + t (start - end), t = 0 at the end vertex), with the
    // points at both of its ends.
    struct OpenPart {
        float tLow;
        float tHigh;
        Vec2 low;
        Vec2 high;
    };
    struct Piece {
        Polygon vertices;
        bool openAllRound = true;
        std::vector<std::size_t> firstPart; // edge i's parts: [firstPart[i], firstPart[i + 1])
        std::vector<OpenPart> parts;
        std::vector<char> exposed; // per vertex
    };

    void describe();
    // Phase 1 of the description, for edge e of piece s: the edge cut where another piece's
    // outline or the enclosure crosses or meets it (cutsOf, the edge's parameters in order), and
    // each stretch between two cuts an open part when the space just outside its middle is open.
    void describeEdge(std::size_t s, std::size_t e, double probe, double onOutline);
    std::vector<double> cutsOf(std::size_t s, std::size_t e, double onOutline) const;
    // Phase 2: the vertices of piece s that may push a body.
    void describeVertices(std::size_t s, double onOutline);
    // Open space: inside the enclosure, if any, and inside no piece but the one asking.
    bool isOpenSpace(double x, double y, std::size_t asking) const;
    // The nearest open point of one piece's edges to p, if nearer than best (squared distance).
    // Given plainBest, also the squared distance of the nearest point of its whole outline.
    void nearestIn(const Piece& piece, const Vec2& p, float& best, Vec2& point, const Piece*& owner,
                   std::size_t& edge, float* plainBest) const;

    std::vector<Piece> mPieces;
    bool mHasEnclosure = false;
    Enclosure mEnclosure{};
};

} // namespace Physics
