// The arithmetic floor of the plain contact pass: per beam per step only what every pair of a
// body and a ground piece costs when nothing is skipped and nothing touches. The beam's two
// transforms, the crossing tests of its 4 corners against the 5 ground pieces and of the 20
// ground vertices against its outline, then gravity, drag and integration; no contact response,
// so the beams fall through the ground. It uses the same inline crossing test as the contact pass.
#include "Pile.h"

#include "physics/PolygonQueries.h"
#include "physics/Transform.h"

#include <vector>

namespace {

struct FloorPile {
    std::vector<Polygon> ground;
    std::vector<Physics::Body> beams; // copies of the pile's beams; their outlines stay in it
    std::unique_ptr<Scenes::Scene> scene;
    int inside = 0; // consumed, so the crossing tests cannot be left out
};

constexpr float kLinearDrag = 0.5f;

void stepFloor(FloorPile& pile, const Vec2& gravity) {
    for (Physics::Body& beam : pile.beams) {
        const Physics::Transform transform(beam.mCurrent.position, beam.mCurrent.angle);
        const Polygon& outline = *beam.mShape;
        for (const Polygon& piece : pile.ground) {
            for (const Vec2& corner : outline) {
                pile.inside +=
                    Physics::Queries::pointInPolygon(piece, transform.toWorld(corner)) ? 1 : 0;
            }
            for (const Vec2& vertex : piece) {
                pile.inside +=
                    Physics::Queries::pointInPolygon(outline, transform.toLocal(vertex)) ? 1 : 0;
            }
        }
        beam.addForce(gravity * beam.mMass);
        beam.addForce(-kLinearDrag * beam.velocity());
        beam.integrate(PhysicsBench::kStepTime);
        beam.clearForces();
    }
}

void BM_Floor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto prepare = [count] {
        auto pile = std::make_unique<FloorPile>();
        pile->scene = PhysicsBench::makePile(count);
        pile->ground = pile->scene->world.ground().pieces();
        for (const Physics::Body* beam : pile->scene->beams) {
            pile->beams.push_back(*beam);
        }
        return pile;
    };
    PhysicsBench::measurePile(state, count, prepare, [](FloorPile& pile) {
        const Vec2 gravity = pile.scene->world.gravity();
        for (int i = 0; i < PhysicsBench::kSteps; ++i) {
            stepFloor(pile, gravity);
        }
        benchmark::DoNotOptimize(pile.inside);
    });
}

} // namespace

BENCHMARK(BM_Floor)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
