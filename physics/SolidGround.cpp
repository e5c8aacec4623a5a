/*
 * Works out, once per ground, which stretches of each piece's edges face open space (inside no
 * other piece and, given an enclosure, strictly inside it), and answers nearest-point queries
 * restricted to those stretches. describe scales its tolerances to the ground's size, cuts each
 * edge where other pieces' edges and the enclosure's sides cross it, probes just outside each
 * stretch's middle, and keeps the open runs as parts, reached per edge through firstPart; each
 * vertex is flagged exposed or not. A zero-length edge, a partly closed edge or an unexposed
 * vertex clears openAllRound; a piece that keeps it takes the plain polygon query, so its floats
 * are the plain pass's.
 */
#include "physics/SolidGround.h"

#include "physics/PolygonQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Physics {

namespace {

// The description works in double precision, once per change of the ground.
struct Point {
    double x, y;
};

Point toPoint(const Vec2& v) {
    return Point{v.x, v.y};
}
Point operator-(const Point& a, const Point& b) {
    return Point{a.x - b.x, a.y - b.y};
}
double dotOf(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y;
}
double crossOf(const Point& a, const Point& b) {
    return a.x * b.y - a.y * b.x;
}

// How far outside an edge the open-space test looks, per unit of the ground's size: far less than
// any piece is thick, far more than the rounding of the description.
constexpr double kProbeDistance = 1e-5;
// How near a vertex may lie to another piece's outline, per unit of the ground's size, and still
// count as on it.
constexpr double kOnOutline = 1e-9;
// Parameters closer than this along an edge are one point.
constexpr double kSameParameter = 1e-12;

// The crossing test, in double precision, for points off the outline.
bool isInside(const Polygon& polygon, const Point& p) {
    bool inside = false;
    const std::size_t n = vertexCount(polygon);
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = toPoint(polygon[i]);
        const Point b = toPoint(polygon[nextVertex(i, n)]);
        // Same half-open span and at-or-below rule as the float crossing test, so an edge counts
        // at its left end and a vertical edge never counts; only the interpolation runs in double.
        if ((a.x <= p.x && p.x < b.x) || (b.x <= p.x && p.x < a.x)) {
            const double y = a.y + (p.x - a.x) * (b.y - a.y) / (b.x - a.x);
            inside ^= p.y >= y;
        }
    }
    return inside;
}

// Measures p against each edge's nearest point, t clamped to the edge; a zero-length edge compares
// p with its one vertex. Squared distances are compared with tolerance squared, so tolerance is a
// length.
bool isOnOutline(const Polygon& polygon, const Point& p, double tolerance) {
    const std::size_t n = vertexCount(polygon);
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = toPoint(polygon[i]);
        const Point d = toPoint(polygon[nextVertex(i, n)]) - a;
        const double length2 = dotOf(d, d);
        double t = length2 > 0.0 ? dotOf(p - a, d) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const Point gap{a.x + t * d.x - p.x, a.y + t * d.y - p.y};
        if (dotOf(gap, gap) <= tolerance * tolerance) {
            return true;
        }
    }
    return false;
}

} // namespace

// Without an enclosure, mEnclosure is a default Enclosure and mHasEnclosure is false, and every
// read of the enclosure below is guarded by that flag.
SolidGround::SolidGround(const std::vector<Polygon>& pieces, const Enclosure* enclosure)
    : mHasEnclosure(enclosure != nullptr), mEnclosure(enclosure ? *enclosure : Enclosure{}) {
    mPieces.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        mPieces[i].vertices = pieces[i];
    }
    describe();
}

void SolidGround::describe() {
    // The ground's size sets the tolerances.
    double size = 1.0;
    // size is the largest coordinate magnitude, at least 1: a ground reaching x = 500 gets probe
    // 5e-3 and onOutline 5e-7, while a ground within the unit box keeps 1e-5 and 1e-9.
    for (const Piece& piece : mPieces) {
        for (const Vec2& v : piece.vertices) {
            size = std::max({size, std::fabs(double(v.x)), std::fabs(double(v.y))});
        }
    }
    const double probe = kProbeDistance * size;
    const double onOutline = kOnOutline * size;
    for (std::size_t s = 0; s < mPieces.size(); ++s) {
        Piece& piece = mPieces[s];
        const std::size_t n = vertexCount(piece.vertices);
        // firstPart holds n + 1 entries: the parts of edge e are parts[firstPart[e], firstPart[e +
        // 1]), and the last entry, set after the loop, closes the last edge's range.
        piece.firstPart.assign(n + 1, 0);
        piece.exposed.assign(n, 0);
        for (std::size_t e = 0; e < n; ++e) {
            describeEdge(s, e, probe, onOutline);
        }
        piece.firstPart[n] = piece.parts.size();
        describeVertices(s, onOutline);
    }
}

bool SolidGround::isOpenSpace(double x, double y, std::size_t asking) const {
    // The test is strict, so the enclosure's boundary and everything beyond it count as ground.
    if (mHasEnclosure && !(x > mEnclosure.lower.x && x < mEnclosure.upper.x &&
                           y > mEnclosure.lower.y && y < mEnclosure.upper.y)) {
        return false;
    }
    for (std::size_t other = 0; other < mPieces.size(); ++other) {
        // The asking piece is left out, so only the other pieces and the enclosure can close a
        // stretch.
        if (other != asking && isInside(mPieces[other].vertices, Point{x, y})) {
            return false;
        }
    }
    return true;
}

std::vector<double> SolidGround::cutsOf(std::size_t s, std::size_t e, double onOutline) const {
    const Polygon& v = mPieces[s].vertices;
    const std::size_t n = vertexCount(v);
    const Point start = toPoint(v[e]);
    const Point end = toPoint(v[nextVertex(e, n)]);
    const Point r = start - end; // the edge as edgePoint runs it: end + t (start - end)
    const double length2 = dotOf(r, r);
    std::vector<double> cuts{0.0, 1.0};
    auto cut = [&cuts](double t) {
        if (t > 0.0 && t < 1.0) {
            cuts.push_back(t);
        }
    };
    for (std::size_t other = 0; other < mPieces.size(); ++other) {
        const Polygon& w = mPieces[other].vertices;
        const std::size_t m = vertexCount(w);
        for (std::size_t k = 0; other != s && k < m; ++k) {
            const Point c = toPoint(w[k]);
            const Point dc = toPoint(w[nextVertex(k, m)]) - c;
            const Point fromEnd = c - end;
            const double denominator = crossOf(r, dc);
            // Solves end + t r = c + u dc. For the edge from (4, 0) to (0, 0), r = (4, 0), and
            // another edge from (1, -1) with dc = (0, 2): denominator 8, u = 4 / 8 = 0.5, t = 2 /
            // 8 = 0.25, the point (1, 0). u is inclusive, so a crossing at the other edge's own
            // vertex still cuts.
            if (denominator != 0.0) {
                const double u = crossOf(fromEnd, r) / denominator;
                if (u >= 0.0 && u <= 1.0) {
                    cut(crossOf(fromEnd, dc) / denominator);
                }
            } else if (std::fabs(crossOf(fromEnd, r)) <= onOutline * std::sqrt(length2)) {
                // On the same line: the other edge's ends cut this one.
                cut(dotOf(fromEnd, r) / length2);
                // For a collinear edge from (1, 0) to (3, 0) lying on the edge above, its ends
                // give t = 0.25 and 0.75; the test above compares c's distance from the line,
                // |cross| / length, with onOutline.
                cut(dotOf(toPoint(w[nextVertex(k, m)]) - end, r) / length2);
            }
        }
    }
    // Where the edge's line crosses an enclosure side: with lower.x = 2, the edge above is cut at
    // t = (2 - 0) / 4 = 0.5. cut drops any t outside (0, 1).
    if (mHasEnclosure) {
        if (r.x != 0.0) {
            cut((mEnclosure.lower.x - end.x) / r.x);
            cut((mEnclosure.upper.x - end.x) / r.x);
        }
        if (r.y != 0.0) {
            cut((mEnclosure.lower.y - end.y) / r.y);
            cut((mEnclosure.upper.y - end.y) / r.y);
        }
    }
    // Equal or near-equal cuts stay in the list; describeEdge skips the stretches between them.
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

void SolidGround::describeEdge(std::size_t s, std::size_t e, double probe, double onOutline) {
    Piece& piece = mPieces[s];
    const Polygon& v = piece.vertices;
    const std::size_t n = vertexCount(v);
    piece.firstPart[e] = piece.parts.size();
    const Point end = toPoint(v[nextVertex(e, n)]);
    const Point r = toPoint(v[e]) - end; // the edge as edgePoint runs it: end + t (start - end)
    const double length2 = dotOf(r, r);
    // A zero-length edge gets no part, so nearestIn never picks it, and the piece loses
    // openAllRound and takes the part-walking query.
    if (!(length2 > 0.0)) {
        piece.openAllRound = false; // never nearest: no part
        return;
    }
    const std::vector<double> cuts = cutsOf(s, e, onOutline);

    // Each stretch between two cuts is open when the space just outside its middle is.
    const double length = std::sqrt(length2);
    // The right-hand normal points out of a counter-clockwise piece, so the probe tests the space
    // the edge faces.
    const Point outward{-r.y / length, r.x / length}; // the edge's right-hand normal
    bool lastOpen = false;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const double t0 = cuts[c];
        const double t1 = cuts[c + 1];
        // A stretch between duplicate cuts has no middle worth probing.
        if (t1 - t0 <= kSameParameter) {
            continue;
        }
        const double t = 0.5 * (t0 + t1);
        const Point middle{end.x + t * r.x, end.y + t * r.y};
        // The probe sits probe units off the stretch's middle. With cuts 0, 0.25, 0.75 and 1, and
        // another piece resting on the middle stretch from (1, 0) to (3, 0), the probe (2, probe)
        // lies inside that piece, so the parts are [0, 0.25] and [0.75, 1].
        const bool open =
            isOpenSpace(middle.x + probe * outward.x, middle.y + probe * outward.y, s);
        // An open stretch right after an open one extends the current part, so a run of open
        // stretches becomes one part; the part's low is set only where the run starts.
        if (open && lastOpen) {
            piece.parts.back().tHigh = static_cast<float>(t1);
        } else if (open) {
            piece.parts.push_back(
                OpenPart{static_cast<float>(t0), static_cast<float>(t1), Vec2(), Vec2()});
        }
        if (open) {
            const double t1End = t1;
            piece.parts.back().high = Vec2(static_cast<float>(end.x + t1End * r.x),
                                           static_cast<float>(end.y + t1End * r.y));
            if (!lastOpen) {
                piece.parts.back().low = Vec2(static_cast<float>(end.x + t0 * r.x),
                                              static_cast<float>(end.y + t0 * r.y));
            }
        }
        lastOpen = open;
    }
    // The edge is whole only when a single part spans t from 0 to 1, and only then can the piece
    // stay openAllRound.
    const std::size_t parts = piece.parts.size() - piece.firstPart[e];
    const bool whole =
        parts == 1 && piece.parts.back().tLow == 0.0f && piece.parts.back().tHigh == 1.0f;
    if (whole) {
        // The ends of a whole edge are its vertices, exactly.
        piece.parts.back().low = v[nextVertex(e, n)];
        piece.parts.back().high = v[e];
    }
    piece.openAllRound = piece.openAllRound && whole;
}

void SolidGround::describeVertices(std::size_t s, double onOutline) {
    Piece& piece = mPieces[s];
    const Polygon& v = piece.vertices;
    for (std::size_t j = 0; j < vertexCount(v); ++j) {
        const Point p = toPoint(v[j]);
        // Strict, as in isOpenSpace: a vertex on the enclosure's boundary is not exposed.
        bool exposed = !mHasEnclosure || (p.x > mEnclosure.lower.x && p.x < mEnclosure.upper.x &&
                                          p.y > mEnclosure.lower.y && p.y < mEnclosure.upper.y);
        for (std::size_t other = 0; exposed && other < mPieces.size(); ++other) {
            if (other != s) {
                const Polygon& w = mPieces[other].vertices;
                // A vertex within onOutline of another piece's outline, or inside that piece, is
                // not exposed; the loop stops at the first such piece.
                exposed = !isOnOutline(w, p, onOutline) && !isInside(w, p);
            }
        }
        piece.exposed[j] = exposed ? 1 : 0;
        piece.openAllRound = piece.openAllRound && exposed;
    }
}

// Lowers best (a squared distance) and records point, owner and edge only for an open point
// strictly nearer than best, so across calls the first of equally near points wins. Given
// plainBest, it also lowers *plainBest to the squared distance of the plain query's nearest point,
// closed edges included.
void SolidGround::nearestIn(const Piece& piece, const Vec2& p, float& best, Vec2& point,
                            const Piece*& owner, std::size_t& edge, float* plainBest) const {
    const Polygon& v = piece.vertices;
    const std::size_t n = vertexCount(v);
    for (std::size_t e = 0; e < n; ++e) {
        const std::size_t first = piece.firstPart[e];
        const std::size_t last = piece.firstPart[e + 1];
        // An edge with no part is skipped unless the plain distance is wanted.
        if (first == last && !plainBest) {
            continue;
        }
        // The edge's nearest point, as the plain query finds it; on a closed stretch, the nearest
        // end of an open one.
        const Vec2& a = v[e];
        const Vec2& b = v[nextVertex(e, n)];
        // Uses the same edgeParameter and b + t (a - b) as the plain query, so a point on an open
        // part is exactly the plain pass's point.
        const float t = Queries::edgeParameter(p, a, b);
        if (plainBest) {
            const Vec2 offset = p - (b + t * (a - b));
            *plainBest = std::min(*plainBest, dot(offset, offset));
        }
        Vec2 c;
        float gap = std::numeric_limits<float>::infinity();
        for (std::size_t k = first; k < last; ++k) {
            const OpenPart& part = piece.parts[k];
            if (t >= part.tLow && t <= part.tHigh) {
                c = b + t * (a - b);
                break;
            }
            // Off every part, c is the nearest part end, chosen by parameter distance, which
            // orders points along the edge as true distance does. With parts [0, 0.25] and [0.75,
            // 1] and t = 0.5, both ends lie 0.25 away; gap takes only a strictly smaller value, so
            // the first part's high wins.
            const float below = part.tLow - t;
            const float above = t - part.tHigh;
            if (below > 0.0f && below < gap) {
                gap = below;
                c = part.low;
            } else if (above > 0.0f && above < gap) {
                gap = above;
                c = part.high;
            }
        }
        // A closed edge only feeds plainBest.
        if (first == last) {
            continue;
        }
        const Vec2 offset = p - c;
        const float distanceSquared = dot(offset, offset);
        if (distanceSquared < best) {
            best = distanceSquared;
            point = c;
            owner = &piece;
            edge = e;
        }
    }
}

void SolidGround::nearestOpenPoint(std::size_t index, const Vec2& p, Vec2& point,
                                   Vec2& normal) const {
    const Piece& own = mPieces[index];
    // A piece open all round answers exactly as the plain query does.
    if (own.openAllRound) {
        Queries::closestBoundaryPoint(p, own.vertices, point, normal);
        return;
    }
    // The piece's own open parts first, then every other piece's, in list order: the first of
    // equally near points wins.
    float best = std::numeric_limits<float>::max();
    float plainBest = std::numeric_limits<float>::max();
    const Piece* owner = nullptr;
    std::size_t edge = 0;
    nearestIn(own, p, best, point, owner, edge, &plainBest);
    // When the piece's own nearest point is open, no other piece's open part is nearer: they all
    // lie outside the piece, whose outline stands between them and p.
    for (std::size_t i = 0; best != plainBest && i < mPieces.size(); ++i) {
        if (&mPieces[i] != &own) {
            nearestIn(mPieces[i], p, best, point, owner, edge, nullptr);
        }
    }
    if (!owner) {
        Queries::closestBoundaryPoint(p, own.vertices, point, normal); // no open part anywhere
        return;
    }
    const Polygon& v = owner->vertices;
    // The right-hand normal of the owner's edge, with d = start - end as the plain query takes it.
    const Vec2 d = v[edge] - v[nextVertex(edge, vertexCount(v))];
    normal = Vec2(-d.y, d.x) / d.length();
}

// Searches every piece's open parts, the first piece in list order winning ties; returns false,
// leaving point and normal unwritten, when no piece has an open part.
bool SolidGround::nearestOpenPointFromOutside(const Vec2& p, Vec2& point, Vec2& normal) const {
    float best = std::numeric_limits<float>::max();
    const Piece* owner = nullptr;
    std::size_t edge = 0;
    for (const Piece& piece : mPieces) {
        nearestIn(piece, p, best, point, owner, edge, nullptr);
    }
    if (!owner) {
        return false;
    }
    const Polygon& v = owner->vertices;
    const Vec2 d = v[edge] - v[nextVertex(edge, vertexCount(v))];
    normal = Vec2(-d.y, d.x) / d.length();
    return true;
}

std::vector<SolidGround::OpenStretch> SolidGround::openStretches(std::size_t piece,
                                                                 std::size_t edge) const {
    std::vector<OpenStretch> stretches;
    const Piece& p = mPieces[piece];
    // The parts of one edge in order of t, from the end vertex's side toward the start; empty when
    // the edge faces no open space.
    for (std::size_t k = p.firstPart[edge]; k < p.firstPart[edge + 1]; ++k) {
        stretches.push_back(OpenStretch{p.parts[k].low, p.parts[k].high});
    }
    return stretches;
}

} // namespace Physics
