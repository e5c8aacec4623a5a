#include "LargeMachine.h"

#include "game/Fulcrix.h"
#include "game/LevelMap.h"
#include "physics/Body.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

// Beam lengths a player typically draws, world units.
constexpr float kMinLength = 2.0f;
constexpr float kMaxLength = 8.0f;
// Springs and engines sit this far along their beam at most from its middle (fraction of the
// length on either side), so the pointer is well on the beam.
constexpr float kAnchorSpread = 0.4f;

constexpr float kTwoPi = 6.2831853f;

// A uniform float in [lo, hi) from the generator's raw bits, the same on every standard library.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : mEngine(seed) {}
    float uniform(float lo, float hi) {
        const float unit = static_cast<float>(mEngine() >> 8) * (1.0f / 16777216.0f);
        return lo + (hi - lo) * unit;
    }
    int index(int count) { return static_cast<int>(mEngine() % static_cast<std::uint32_t>(count)); }

private:
    std::mt19937 mEngine;
};

struct Segment {
    Vec2 start;
    Vec2 end;
    Vec2 along(float t) const { return start + (end - start) * t; }
};

// The first level's build zone, corners counter-clockwise from the lower left.
const Vec2* buildZone() {
    static const Polygon zone = designedLevel().buildZone;
    return zone.data();
}

bool inBuildZone(const Vec2& p) {
    const Vec2* v = buildZone();
    return p.x > v[0].x && p.x < v[2].x && p.y > v[0].y && p.y < v[2].y;
}

// A press point inside the zone and a release point a beam's length away, also inside.
Segment drawSegment(Draw& draw) {
    const Vec2* zone = buildZone();
    for (;;) {
        const Vec2 start(draw.uniform(zone[0].x, zone[2].x), draw.uniform(zone[0].y, zone[2].y));
        const float length = draw.uniform(kMinLength, kMaxLength);
        const float angle = draw.uniform(0.0f, kTwoPi);
        const Vec2 end = start + Vec2(std::cos(angle), std::sin(angle)) * length;
        if (inBuildZone(start) && inBuildZone(end)) {
            return Segment{start, end};
        }
    }
}

// A point on a beam's middle part, where the pointer would be to pick that beam.
Vec2 pointOn(const Segment& segment, Draw& draw) {
    return segment.along(0.5f + draw.uniform(-kAnchorSpread, kAnchorSpread));
}

} // namespace

MachineSize buildLargeMachine(Fulcrix& game, const MachineSize& size, std::uint32_t seed) {
    Draw draw(seed);

    // Beams: press, drag, release.
    std::vector<Segment> segments;
    std::vector<Physics::Body*> beams;
    for (int i = 0; i < size.beams; ++i) {
        const Segment segment = drawSegment(draw);
        const std::size_t before = game.mBeams.size();
        game.createBeam(segment.start, segment.end);
        if (game.mBeams.size() > before) {
            segments.push_back(segment);
            beams.push_back(game.mBeams.back());
        }
    }
    if (beams.size() < 2) {
        return MachineSize{static_cast<int>(game.mBeams.size()), 0, 0};
    }

    // Springs: the right button pressed on one beam and released on another.
    const int beamCount = static_cast<int>(beams.size());
    for (int i = 0; i < size.springs; ++i) {
        const int a = draw.index(beamCount);
        int b = draw.index(beamCount - 1);
        b += b >= a ? 1 : 0;
        const Vec2 press = pointOn(segments[a], draw);
        game.mSpringBody = beams[a];
        game.mSpringAnchor = beams[a]->toLocal(press);
        game.mMouse = pointOn(segments[b], draw);
        game.attachSpring(beams[b]);
    }

    // Engines: B over a beam, each on a beam of its own.
    for (int i = 0; i < size.engines && i < beamCount; ++i) {
        const int beam = i * beamCount / size.engines;
        game.mMouse = pointOn(segments[beam], draw);
        game.placeEngine(beams[beam]);
    }

    return MachineSize{static_cast<int>(game.mBeams.size()), static_cast<int>(game.mSprings.size()),
                       static_cast<int>(game.mEngines.size())};
}
