// A long session of the game without a window, played through its own input operations as the
// kernel would deliver them: in every cycle the build zone is filled with rows of short beams,
// springs and engines are added, the machine runs, and the filling and running repeat until a few
// hundred beams lie in the world; then beams are deleted and the world is cleared (every other
// cycle while it runs). It prints the peak resident memory before the first cycle, after it and
// at the end, and the updates per second, so that a leak or a slowdown over hundreds of thousands
// of updates shows.
//
// Usage: soak [UPDATES]   (default 500000; the test suite runs a short soak of 8000)
// Exits non-zero when the game's bookkeeping goes wrong: the weight is not the beams' mass, the
// world does not hold exactly the game's objects, or a message box is asked for.
#include "game/Fulcrix.h"
#include "game/Keys.h"
#include "kernel/MessageBox.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "support/TestProcess.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned kWindowWidth = 800; // pixels
constexpr unsigned kWindowHeight = 600;
constexpr float kFrameTime = 1.0f / 60.0f; // seconds

// One fill of the build zone: rows of short horizontal beams, far enough apart that each press
// lands on empty space (beams are two units wide).
constexpr float kZoneLeft = 3.0f, kZoneRight = 17.0f; // world units, inside the zone's x 2..18
constexpr float kZoneBottom = 7.0f, kZoneTop = 29.0f; // above the floor, below the zone's top
constexpr float kBeamLength = 1.2f;
constexpr float kColumnStep = 1.6f;
constexpr float kRowStep = 2.2f;

constexpr int kFillsPerCycle = 4;
constexpr int kUpdatesPerRun = 1000;
constexpr int kUpdatesPerCycle = kFillsPerCycle * kUpdatesPerRun;
constexpr int kSpringsPerFill = 8;
constexpr int kEnginesPerFill = 8;
constexpr int kDeletesPerCycle = 60;
constexpr int kDefaultUpdates = 500000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "soak: %s\n", what.c_str());
    std::exit(1);
}

// Peak and current resident memory of this process, in kB, from /proc.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
        }
    }
    return -1;
}

double megabytes(long kb) {
    return double(kb) / 1024.0;
}

// A small deterministic generator, so that every soak plays the same session.
class Random {
public:
    unsigned next(unsigned bound) {
        mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(mState >> 33) % bound;
    }

private:
    std::uint64_t mState = 12345;
};

class Player {
public:
    explicit Player(Fulcrix& game) : mGame(game) {}

    void moveTo(Vec2 p) { mGame.mouseMotion(nullptr, pixelX(p.x), pixelY(p.y), 0, 0); }
    void drag(unsigned button, Vec2 from, Vec2 to) {
        moveTo(from);
        mGame.mouseButtonDown(nullptr, button, pixelX(from.x), pixelY(from.y));
        moveTo(to);
        mGame.mouseButtonUp(nullptr, button, pixelX(to.x), pixelY(to.y));
    }
    void keyAt(int key, Vec2 p) {
        moveTo(p);
        mGame.keyDown(nullptr, key);
    }
    void key(int key) { mGame.keyDown(nullptr, key); }

private:
    static unsigned pixelX(float x) { return unsigned(std::lround(x / 60.0f * kWindowWidth)); }
    static unsigned pixelY(float y) {
        return unsigned(std::lround(kWindowHeight - y / 60.0f * kWindowHeight));
    }

    Fulcrix& mGame;
};

// The world holds exactly the game's objects, and the weight is their mass: exactly the beams'
// masses summed in a float in the order they were made, as a machine of these beams alone weighs.
void check(const Fulcrix& game) {
    const PhysicsSystem& world = *game.mPhysics;
    if (world.bodies().size() != game.mBeams.size() ||
        world.ground().pieces() != game.level().ground ||
        world.motors().size() != game.mSprings.size() + game.mEngines.size()) {
        fail("the world's lists do not match the game's");
    }
    float mass = 0.0f;
    for (const Physics::Body* beam : game.mBeams) {
        mass += beam->mMass;
    }
    if (std::memcmp(&mass, &game.mWeight, sizeof mass) != 0) {
        fail("the weight " + std::to_string(game.mWeight) + " is not the beams' mass " +
             std::to_string(mass));
    }
}

struct Totals {
    long updates = 0;
    long beamsBuilt = 0;
    std::size_t mostBeams = 0;
    double updateSeconds = 0.0;
};

void run(Fulcrix& game, int updates, Totals& totals) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < updates; ++i) {
        game.update(nullptr, kFrameTime);
    }
    totals.updateSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totals.updates += updates;
}

// Beams in rows over the build zone's empty space, then springs between neighbours of a row and
// engines on a few of the new beams, all placed where the beams were just drawn.
void fill(Fulcrix& game, Player& player, Random& random, Totals& totals) {
    const std::size_t before = game.mBeams.size();
    int column = 0;
    for (float y = kZoneBottom; y <= kZoneTop; y += kRowStep) {
        for (float x = kZoneLeft; x + kBeamLength <= kZoneRight; x += kColumnStep, ++column) {
            // A press on a beam that lies there from an earlier run grabs it; the release ends
            // the drag.
            player.drag(MouseButton::kLeft, {x, y}, {x + kBeamLength, y});
        }
    }
    totals.beamsBuilt += long(game.mBeams.size() - before);
    for (int i = 0; i < kSpringsPerFill; ++i) {
        const float y = kZoneBottom + kRowStep * float(random.next(10));
        const float x = kZoneLeft + kColumnStep * float(random.next(7));
        player.drag(MouseButton::kRight, {x + 0.5f * kBeamLength, y},
                    {x + kColumnStep + 0.5f * kBeamLength, y});
    }
    for (int i = 0; i < kEnginesPerFill; ++i) {
        const float y = kZoneBottom + kRowStep * float(random.next(10));
        const float x = kZoneLeft + kColumnStep * float(random.next(8));
        player.keyAt(Key::kB, {x + 0.5f * kBeamLength, y});
    }
}

void cycle(Fulcrix& game, Player& player, Random& random, int number, Totals& totals) {
    for (int round = 0; round < kFillsPerCycle; ++round) {
        fill(game, player, random, totals);
        check(game);
        totals.mostBeams = std::max(totals.mostBeams, game.mBeams.size());
        player.key(Key::kSpace); // run
        run(game, kUpdatesPerRun, totals);
        if (game.mFinished) {
            fail("a machine in the build zone reached the goal");
        }
        if (round + 1 == kFillsPerCycle && number % 2 == 1) {
            // Cleared while running: the emptied world finishes its run in the next update.
            player.key(Key::kReturn);
            run(game, 1, totals);
            if (!game.mFinished || game.mWeight != 0.0f) {
                fail("clearing a running world did not finish the run");
            }
        } else {
            player.key(Key::kSpace); // pause
        }
    }

    // Deleting where beams lie now (on the floor, in piles); beams with springs or engines stay.
    for (int i = 0; i < kDeletesPerCycle; ++i) {
        const float x = kZoneLeft + float(random.next(140)) / 10.0f;
        const float y = 4.0f + float(random.next(250)) / 10.0f;
        player.keyAt(Key::kDelete, {x, y});
    }
    check(game);
    player.key(Key::kReturn);
    check(game);
    if (!game.mBeams.empty() || game.mWeight != 0.0f || game.mCost != 0.0f) {
        fail("clearing left part of the machine");
    }
    if (!game.mPaused || game.mFinished) {
        fail("the cycle did not end in Editing");
    }
}

} // namespace

int main(int argc, char** argv) {
    const long wanted = argc > 1 ? std::strtol(argv[1], nullptr, 10) : kDefaultUpdates;
    if (wanted <= 0) {
        fail("usage: soak [UPDATES]");
    }
    const int cycles = int((wanted + kUpdatesPerCycle - 1) / kUpdatesPerCycle);

    // The game writes log.txt into the working directory: a scratch one.
    TempDir dir;
    if (chdir(dir.path().c_str()) != 0) {
        fail("cannot enter a scratch directory");
    }
    setMessageBoxHandler([](const std::string& caption, const std::string& text,
                            MessageBoxButtons) -> MessageBoxResult {
        fail("message box " + caption + ": " + text);
    });
    Fulcrix::sScreenWidth = kWindowWidth;
    Fulcrix::sScreenHeight = kWindowHeight;

    const auto start = std::chrono::steady_clock::now();
    const long peakBefore = statusKb("VmHWM");
    long peakAfterFirst = 0;
    Totals totals;
    {
        Fulcrix game;
        game.createLevel();
        Player player(game);
        Random random;
        for (int number = 0; number < cycles; ++number) {
            cycle(game, player, random, number, totals);
            if (number == 0) {
                peakAfterFirst = statusKb("VmHWM");
            }
        }
    }
    const long peakEnd = statusKb("VmHWM");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (chdir("/") != 0) {
        fail("cannot leave the scratch directory");
    }

    std::printf("soak: %d cycles, %ld updates, %ld beams built, at most %zu at once\n", cycles,
                totals.updates, totals.beamsBuilt, totals.mostBeams);
    std::printf("peak RSS: %.1f MB before the first cycle, %.1f MB after it, %.1f MB at the end\n",
                megabytes(peakBefore), megabytes(peakAfterFirst), megabytes(peakEnd));
    std::printf("updates per second: %.0f (updates alone), %.0f (whole session, %.1f s)\n",
                double(totals.updates) / totals.updateSeconds, double(totals.updates) / seconds,
                seconds);
    return 0;
}
