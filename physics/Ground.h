// The world's ground: the level's static pieces, and everything the step knows of them, described
// once when the ground is made.
//
// A piece is a polygon in world units whose outline runs counter-clockwise (y up); the contact
// pass meets the pieces in the order given, and a piece's index is its place in that order. The
// pieces are met together as one solid (SolidGround); an enclosure, if given, is a box outside
// which all is ground. Alongside: each piece's box for the broad phase, its edges' lines for the
// crossing tests in lanes, and for the sub-steps its box and inward normals (PieceDepth) and the
// width of the thinnest piece.
//
// A Ground never changes once made: a new level makes a new one and gives it to the world
// (PhysicsSystem::setGround). Any number of threads may read it.
#pragma once

#include "physics/BroadPhase.h"
#include "physics/ContactLanes.h"
#include "physics/PieceDepth.h"
#include "physics/Polygon.h"
#include "physics/SolidGround.h"
#include "physics/Vec2.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace Physics {

class Ground {
public:
    // No piece and no enclosure: nothing for a body to meet.
    Ground();
    Ground(std::vector<Polygon> pieces, const std::optional<Enclosure>& enclosure);
    // A level's ground: its pieces, enclosed by the box of their vertices (beyond the walls, under
    // the floor and over the ceiling all is ground). There must be at least one piece.
    static Ground enclosedByItsBox(std::vector<Polygon> pieces);

    std::size_t size() const { return mPieces.size(); }
    const std::vector<Polygon>& pieces() const { return mPieces; }
    const Polygon& piece(std::size_t index) const { return mPieces[index]; }
    // The index of the piece at this address, or size() for a polygon that is none of them.
    std::size_t indexOf(const Polygon& polygon) const;

    const SolidGround& solid() const { return mSolid; }
    const std::vector<BroadPhase::StaticPiece>& statics() const { return mStatics; }
    const Lanes::EdgeLines& edgeLines(std::size_t index) const { return mEdgeLines[index]; }
    const std::vector<PieceDepth>& depths() const { return mDepths; }
    const std::optional<Enclosure>& enclosure() const { return mEnclosure; }

    // World units: of each piece, the least over its edges of how far its farthest vertex lies
    // from the edge's line (for a convex piece, its width); the least of them all. Infinite for a
    // ground of no pieces.
    float thinnestPiece() const { return mThinnestPiece; }

private:
    std::vector<Polygon> mPieces;
    std::optional<Enclosure> mEnclosure;
    SolidGround mSolid;
    std::vector<BroadPhase::StaticPiece> mStatics; // by piece
    std::vector<Lanes::EdgeLines> mEdgeLines;      // by piece
    std::vector<PieceDepth> mDepths;               // by piece
    float mThinnestPiece;
};

} // namespace Physics
