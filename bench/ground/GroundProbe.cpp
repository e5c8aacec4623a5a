// Prints how beams meet the level's ground, as figures: beams dropped and drawn all over the
// level, and piles of 1000 beams. For each scene it counts the beams that end sunk into the
// ground, that leave the level, that are thrown more than a unit in one step, and the steps that
// a deep correction ended early.
//
// The judge of "in the ground" is independent of the contact pass (GroundJudge). A corner is sunk
// when it lies in the ground by more than kSunkDepth. Usage: ground_probe [quick]
#include "support/GroundJudge.h"
#include "support/Scenes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Physics::Body;
using Scenes::Scene;

// Deeper than this into the ground, world units, a corner counts as sunk.
constexpr double kSunkDepth = 0.05;
// A corner that moves further than this in one step, world units, was thrown.
constexpr double kThrow = 1.0;

using GroundJudge::deepestCorner;
using GroundJudge::depth;

bool leftTheLevel(const Body& body) {
    const Vec2 c = body.mCurrent.position;
    return !(c.x > 0.0f && c.x < 60.0f && c.y > 0.0f && c.y < 40.0f);
}

struct Tally {
    int beams = 0;
    int sunk = 0; // a corner deeper than kSunkDepth at the end
    int sunkLeftSeam = 0;
    int lost = 0;   // centre outside the level's box at the end
    int thrown = 0; // a corner moved more than kThrow in one step
    double worstThrow = 0.0;
    long steps = 0;
    long earlyEnds = 0;
    long earlyEndsLast100 = 0;

    void print(const char* what) const {
        std::printf("%-52s %6d beams: sunk %5d (left seam %5d), left the level %4d, thrown %4d "
                    "(worst %.2f), steps ended early %ld of %ld (last 100 steps: %ld)\n",
                    what, beams, sunk, sunkLeftSeam, lost, thrown, worstThrow, earlyEnds, steps,
                    earlyEndsLast100);
    }
};

// Runs the scene for steps steps of 1/60 s, watching every beam's corners.
void runAndJudge(Scene& scene, int steps, Tally& tally) {
    std::vector<std::vector<Vec2>> last(scene.beams.size());
    std::vector<bool> thrown(scene.beams.size(), false);
    auto corners = [](const Body& b) {
        std::vector<Vec2> out;
        for (const Vec2& c : *b.mShape) {
            out.push_back(b.toWorld(c));
        }
        return out;
    };
    for (std::size_t i = 0; i < scene.beams.size(); ++i) {
        last[i] = corners(*scene.beams[i]);
    }
    for (int s = 0; s < steps; ++s) {
        scene.world.step(Scenes::kFrameTime);
        ++tally.steps;
        if (scene.world.earlyEnds() > 0) {
            ++tally.earlyEnds;
            if (s >= steps - 100) {
                ++tally.earlyEndsLast100;
            }
        }
        for (std::size_t i = 0; i < scene.beams.size(); ++i) {
            const std::vector<Vec2> now = corners(*scene.beams[i]);
            for (std::size_t k = 0; k < now.size(); ++k) {
                const double moved = (now[k] - last[i][k]).length();
                if (moved > kThrow || !std::isfinite(moved)) {
                    thrown[i] = true;
                    tally.worstThrow = std::fmax(tally.worstThrow, moved);
                }
            }
            last[i] = now;
        }
    }
    for (std::size_t i = 0; i < scene.beams.size(); ++i) {
        const Body& b = *scene.beams[i];
        ++tally.beams;
        tally.thrown += thrown[i] ? 1 : 0;
        if (leftTheLevel(b)) {
            ++tally.lost;
        } else if (deepestCorner(b) > kSunkDepth) {
            ++tally.sunk;
            bool atLeftSeam = false;
            for (const Vec2& c : *b.mShape) {
                const Vec2 w = b.toWorld(c);
                atLeftSeam |= w.x < 4.0f && w.y < 5.0f;
            }
            tally.sunkLeftSeam += atLeftSeam ? 1 : 0;
        }
    }
}

constexpr float kTwoPi = 6.2831853f;

// One beam at a time: centres on a grid, several lengths and angles.
Tally singleBeams(float x0, float x1, float y0, float y1, float spacing, int seconds, bool quick) {
    Tally tally;
    const float lengths[] = {2.0f, 5.0f, 9.0f, 14.0f};
    const int angles = quick ? 4 : 12;
    for (float y = y0; y <= y1; y += spacing) {
        for (float x = x0; x <= x1; x += spacing) {
            for (float length : lengths) {
                for (int a = 0; a < angles; ++a) {
                    const float angle = kTwoPi * static_cast<float>(a) / (2.0f * angles);
                    const Vec2 half(0.5f * length * std::cos(angle),
                                    0.5f * length * std::sin(angle));
                    Scene scene;
                    scene.addGround();
                    const Body* beam = scene.addBeam(Vec2(x, y) - half, Vec2(x, y) + half);
                    if (deepestCorner(*beam) > 0.0) {
                        continue; // dropped over the level, not into its ground
                    }
                    runAndJudge(scene, seconds * 60, tally);
                }
            }
        }
    }
    return tally;
}

// Beams drawn as the beam tool takes them: both ends inside the build zone.
Tally drawnBeams(int seconds, bool quick) {
    Tally tally;
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random() >> 8) / 16777215.0f;
    };
    const int count = quick ? 600 : 5000;
    for (int i = 0; i < count; ++i) {
        const float x0 = uniform(2.0f, 18.0f);
        const float y0 = uniform(3.0f, 30.0f);
        const float x1 = uniform(2.0f, 18.0f);
        const float y1 = uniform(3.0f, 30.0f);
        if ((Vec2(x0, y0) - Vec2(x1, y1)).length() < 0.5f) {
            continue;
        }
        Scene scene;
        scene.addGround();
        scene.addBeam(Vec2(x0, y0), Vec2(x1, y1));
        runAndJudge(scene, seconds * 60, tally);
    }
    return tally;
}

// 1000 beams at once, some partly inside the ground when inGround.
Tally pile(std::uint32_t seed, bool inGround) {
    Tally tally;
    Scene scene;
    scene.addGround();
    if (inGround) {
        Scenes::dropBeamsPartlyInTheGround(scene, 1000, seed);
    } else {
        Scenes::dropBeams(scene, 1000, seed);
    }
    runAndJudge(scene, 600, tally);
    return tally;
}

void add(Tally& into, const Tally& t) {
    into.beams += t.beams;
    into.sunk += t.sunk;
    into.sunkLeftSeam += t.sunkLeftSeam;
    into.lost += t.lost;
    into.thrown += t.thrown;
    into.worstThrow = std::fmax(into.worstThrow, t.worstThrow);
    into.steps += t.steps;
    into.earlyEnds += t.earlyEnds;
    into.earlyEndsLast100 += t.earlyEndsLast100;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "quick") == 0;
    singleBeams(3.0f, 57.0f, 6.0f, 36.0f, quick ? 6.0f : 2.0f, 10, quick)
        .print("single beams dropped over the level, 10 s");
    drawnBeams(10, quick).print("beams drawn in the build zone, 10 s");
    Tally inGround, clear;
    const int seeds = quick ? 1 : 5;
    for (int seed = 1; seed <= seeds; ++seed) {
        add(inGround, pile(static_cast<std::uint32_t>(seed), true));
        add(clear, pile(static_cast<std::uint32_t>(seed), false));
    }
    inGround.print("piles of 1000, some partly in the ground, 600 steps");
    clear.print("piles of 1000 dropped clear of the ground, 600 steps");
    return 0;
}
