// The same pile in Box2D, for the cost of what a developer would otherwise pick: the level as
// static fixtures, the beams as dynamic boxes of the same outline and mass, filtered so that beams
// meet only the ground, friction 0.6, restitution 0.1, linear damping 0.5 / mass (the nearest to
// the game's drag of -0.5 x velocity), default solver iterations; sleeping on and off.
#include "Pile.h"

#include <box2d/box2d.h>

namespace {

// Box2D's recommended iterations per step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kFriction = 0.6f;
constexpr float kRestitution = 0.1f;
constexpr float kLinearDrag = 0.5f; // force per unit of velocity, as in the game
constexpr uint16 kGroundCategory = 0x0001;
constexpr uint16 kBeamCategory = 0x0002;

b2PolygonShape shapeOf(const Polygon& outline) {
    std::vector<b2Vec2> points;
    for (const Vec2& v : outline) {
        points.emplace_back(v.x, v.y);
    }
    b2PolygonShape shape;
    shape.Set(points.data(), static_cast<int32>(points.size())); // any winding: it takes the hull
    return shape;
}

void addGround(b2World& world, const Scenes::Scene& pile) {
    b2BodyDef definition; // static
    b2Body* ground = world.CreateBody(&definition);
    for (const Polygon& piece : pile.world.ground().pieces()) {
        const b2PolygonShape shape = shapeOf(piece); // every piece of the level is convex
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = kFriction;
        fixture.restitution = kRestitution;
        fixture.filter.categoryBits = kGroundCategory;
        fixture.filter.maskBits = kBeamCategory;
        ground->CreateFixture(&fixture);
    }
}

void addBeam(b2World& world, const Physics::Body& beam) {
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position.Set(beam.mCurrent.position.x, beam.mCurrent.position.y);
    definition.angle = beam.mCurrent.angle;
    definition.linearDamping = kLinearDrag / beam.mMass;
    b2Body* body = world.CreateBody(&definition);

    const b2PolygonShape shape = shapeOf(*beam.mShape);
    b2MassData unitDensity;
    shape.ComputeMass(&unitDensity, 1.0f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = beam.mMass / unitDensity.mass; // mass = length
    fixture.friction = kFriction;
    fixture.restitution = kRestitution;
    fixture.filter.categoryBits = kBeamCategory;
    fixture.filter.maskBits = kGroundCategory;
    body->CreateFixture(&fixture);
}

void runBox2D(benchmark::State& state, bool sleeping) {
    const int count = static_cast<int>(state.range(0));
    auto prepare = [count, sleeping] {
        const auto pile = PhysicsBench::makePile(count);
        const Vec2 gravity = pile->world.gravity();
        auto world = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
        world->SetAllowSleeping(sleeping);
        addGround(*world, *pile);
        for (const Physics::Body* beam : pile->beams) {
            addBeam(*world, *beam);
        }
        return world;
    };
    PhysicsBench::measurePile(state, count, prepare, [](b2World& world) {
        for (int i = 0; i < PhysicsBench::kSteps; ++i) {
            world.Step(PhysicsBench::kStepTime, kVelocityIterations, kPositionIterations);
        }
    });
}

void BM_Box2D_SleepOn(benchmark::State& state) {
    runBox2D(state, true);
}

void BM_Box2D_SleepOff(benchmark::State& state) {
    runBox2D(state, false);
}

} // namespace

BENCHMARK(BM_Box2D_SleepOn)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Box2D_SleepOff)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
