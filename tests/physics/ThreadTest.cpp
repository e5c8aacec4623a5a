// The step on several threads: every bit of every body as on one thread, for any number of threads,
// also when a deep correction ends a step in the middle of the list.
#include "BodyBytes.h"
#include "physics/ThreadTuning.h"
#include "physics/WorkerPool.h"
#include "support/Scenes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Physics::Body;
using Scenes::Scene;

struct Threading {
    std::size_t threads;
    std::size_t bodiesPerChunk;
    bool fromTheBack;

    std::string what() const {
        return std::to_string(threads) + " threads, chunks of " + std::to_string(bodiesPerChunk) +
               (fromTheBack ? ", taken from the back" : "");
    }
};

// Thread counts with chunks small enough to spread a few dozen bodies over all of them.
const Threading kThreadings[] = {
    {2, 1, false}, {2, 5, false}, {3, 2, false}, {8, 1, false},
    {2, 1, true},  {3, 5, true},  {8, 2, true},
};

// A long run of beams and machines with the game's uneven frames, now and then one long enough to
// sink beams more than a unit into the ground, so that steps also end early.
TEST(Threads, LongRunIsBitForBitTheOneThreadRun) {
    constexpr std::uint32_t kSeed = 20240611;
    constexpr int kSteps = 3000;
    auto makeScene = [](Scene& scene, bool broadPhase) {
        scene.addGround();
        Scenes::dropBeams(scene, 40, kSeed);
        Scenes::dropMachines(scene, 24, kSeed);
        scene.world.setBroadPhase(broadPhase);
    };
    for (bool broadPhase : {false, true}) {
        Scene single;
        makeScene(single, broadPhase);
        single.world.setThreadCount(1);
        std::vector<std::unique_ptr<Scene>> threaded;
        for (const Threading& t : kThreadings) {
            threaded.push_back(std::make_unique<Scene>());
            makeScene(*threaded.back(), broadPhase);
            threaded.back()->useThreads(t.threads, t.bodiesPerChunk);
            Physics::ThreadTuning::setChunksFromTheBack(threaded.back()->world, t.fromTheBack);
        }

        std::mt19937 random(kSeed);
        std::uniform_int_distribution<int> frames(1, 8);
        int earlyEnds = 0;
        for (int step = 1; step <= kSteps; ++step) {
            const float dt = step % 97 == 0 ? 0.5f : static_cast<float>(frames(random)) / 120.0f;
            single.world.step(dt);
            earlyEnds += single.world.earlyEnds() > 0 ? 1 : 0;
            for (std::size_t i = 0; i < threaded.size(); ++i) {
                Scene& scene = *threaded[i];
                scene.world.step(dt);
                const std::string what =
                    kThreadings[i].what() + (broadPhase ? ", broad phase" : ", every pair tested");
                ASSERT_EQ(scene.world.earlyEnds(), single.world.earlyEnds())
                    << what << ", step " << step;
                if (step % 50 == 0 || single.world.earlyEnds() > 0) {
                    BodyBytes::expectSameBodies(single, scene, what.c_str(), step);
                    ASSERT_EQ(scene.world.contactPasses(), single.world.contactPasses())
                        << what << ", step " << step;
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
        EXPECT_GT(earlyEnds, 0) << "the long frames ended steps early";
    }
}

// A row of beams on the floor whose step ends at place 11, with another deep beam at place 17
// that a thread may meet first. Every body before place 11 has had its passes, the beam at 11
// keeps its deep correction, and every body after it is exactly as before the step, whichever
// thread ran its passes in the meantime; then the following steps go on as on one thread.
TEST(Threads, DeepCorrectionInTheMiddleOfTheListEndsTheStepThere) {
    constexpr int kBeams = 24;
    constexpr int kEnding = 11;
    const std::vector<int> deep{kEnding, 17};
    Scene single;
    single.addGround();
    Scenes::sinkRow(single, kBeams, deep);
    single.world.setThreadCount(1);
    std::vector<Physics::BodyState> start;
    std::vector<Physics::BodyState> startPrevious;
    for (const Body* beam : single.beams) {
        start.push_back(beam->mCurrent);
        startPrevious.push_back(beam->mPrevious);
    }
    single.world.step(Scenes::kFrameTime);
    ASSERT_EQ(single.world.earlyEnds(), 1);

    for (const Threading& t : kThreadings) {
        Scene scene;
        scene.addGround();
        Scenes::sinkRow(scene, kBeams, deep);
        scene.useThreads(t.threads, t.bodiesPerChunk);
        Physics::ThreadTuning::setChunksFromTheBack(scene.world, t.fromTheBack);
        scene.world.step(Scenes::kFrameTime);

        const std::string what = t.what();
        EXPECT_EQ(scene.world.earlyEnds(), 1) << what;
        EXPECT_EQ(scene.world.contactPasses(), single.world.contactPasses()) << what;
        BodyBytes::expectSameBodies(single, scene, what.c_str(), 1);
        for (int i = 0; i < kBeams; ++i) {
            const Body& beam = *scene.beams[i];
            const bool untouched = std::memcmp(&beam.mCurrent, &start[i], sizeof start[i]) == 0;
            if (i < kEnding) {
                EXPECT_EQ(untouched, i % 2 == 1) << what << ": sunk beams before it pushed out";
            } else if (i == kEnding) {
                EXPECT_EQ(beam.mCurrent.position.y, start[i].position.y + 1.5f) << what;
                EXPECT_EQ(beam.mCurrent.momentum, start[i].momentum) << what << ": no impulse";
            } else {
                EXPECT_TRUE(untouched) << what << ": body " << i << " after the ending one";
                EXPECT_EQ(std::memcmp(&beam.mPrevious, &startPrevious[i], sizeof start[i]), 0)
                    << what;
            }
        }

        // The next steps run to the end, the other deep beam's among them.
        Scene again;
        again.addGround();
        Scenes::sinkRow(again, kBeams, deep);
        again.world.setThreadCount(1);
        for (int step = 1; step <= 30; ++step) {
            again.world.step(Scenes::kFrameTime);
            if (step > 1) {
                scene.world.step(Scenes::kFrameTime);
            }
            BodyBytes::expectSameBodies(again, scene, what.c_str(), step);
            ASSERT_EQ(scene.world.earlyEnds(), again.world.earlyEnds()) << what << step;
        }
        if (HasFailure()) {
            return;
        }
    }
}

// Bodies removed between threaded steps, put back later and joined by new ones: the threads step
// the world's list as it is at each step, bit for bit as one thread does, and leave a removed
// body alone. Each change is followed by steps without another, so the list the threads use must
// follow a removal by itself.
TEST(Threads, BodiesRemovedAndAddedBetweenStepsStepAsOnOneThread) {
    constexpr std::uint32_t kSeed = 20240612;
    constexpr int kSteps = 100;
    auto makeScene = [](Scene& scene) {
        scene.addGround();
        Scenes::dropBeams(scene, 40, kSeed);
    };
    // The same change to the world at the same step, in either scene.
    auto change = [](Scene& scene, int step) {
        switch (step) {
        case 20: // two beams out, one from the middle of the list and one near its front
            scene.world.removeBody(scene.beams[17]);
            scene.world.removeBody(scene.beams[3]);
            break;
        case 40: // one of them back, now at the end of the list
            scene.world.addBody(scene.beams[3]);
            break;
        case 60: // a new beam, over the floor
            scene.addBeam({10, 20}, {16, 21});
            break;
        case 80: // the first beam and the new one out
            scene.world.removeBody(scene.beams.front());
            scene.world.removeBody(scene.beams.back());
            break;
        default:
            break;
        }
    };
    const Threading threadings[] = {{2, 1, false}, {3, 5, false}, {8, 2, true}};
    for (const Threading& t : threadings) {
        Scene single;
        makeScene(single);
        single.world.setThreadCount(1);
        Scene threaded;
        makeScene(threaded);
        threaded.useThreads(t.threads, t.bodiesPerChunk);
        Physics::ThreadTuning::setChunksFromTheBack(threaded.world, t.fromTheBack);
        const std::string what = t.what();
        for (int step = 1; step <= kSteps; ++step) {
            change(single, step);
            change(threaded, step);
            single.world.step(Scenes::kFrameTime);
            threaded.world.step(Scenes::kFrameTime);
            BodyBytes::expectSameBodies(single, threaded, what.c_str(), step);
            ASSERT_EQ(threaded.world.contactPasses(), single.world.contactPasses())
                << what << ", step " << step;
            if (HasFailure()) {
                return;
            }
        }
    }
}

// The threads of this process, the calling thread included, once the count holds still: a thread
// that an earlier test joined can stay listed for a moment after the join.
std::size_t threadsOfThisProcess() {
    auto count = [] {
        std::size_t threads = 0;
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks) {
            return threads;
        }
        while (const dirent* entry = readdir(tasks)) {
            threads += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
        return threads;
    };
    std::size_t last = count();
    for (int look = 0; look < 100; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::size_t now = count();
        if (now == last) {
            break;
        }
        last = now;
    }
    return last;
}

// A body listed twice has two places in the list, which two threads could run at once: such a
// world steps on one thread, as twice-listed bodies always have (two passes, two integrations).
// Whether a step used the threads is seen directly: the pool starts its workers at the first step
// that uses them, and a world listing a body twice never starts them. The same world without the
// second listing starts them in its first step.
TEST(Threads, BodyListedTwiceStepsAsOnOneThread) {
    constexpr std::size_t kThreads = 4;
    auto makeScene = [](Scene& scene, bool listTwice) {
        scene.addGround();
        Scenes::sinkRow(scene, 12, {2});
        if (listTwice) {
            scene.world.addBody(scene.beams[2]); // sunk deep, and listed again at the end
        }
    };
    Scene single;
    makeScene(single, true);
    single.world.setThreadCount(1);
    Scene threaded;
    makeScene(threaded, true);
    threaded.useThreads(kThreads, 1);
    Physics::ThreadTuning::setChunksFromTheBack(threaded.world,
                                                true); // the second listing would run first
    const std::size_t threadsBefore = threadsOfThisProcess();
    ASSERT_GT(threadsBefore, 0u) << "no /proc/self/task";
    for (int step = 1; step <= 20; ++step) {
        single.world.step(Scenes::kFrameTime);
        threaded.world.step(Scenes::kFrameTime);
        BodyBytes::expectSameBodies(single, threaded, "listed twice", step);
    }
    EXPECT_EQ(threaded.world.contactPasses(), single.world.contactPasses());
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore) << "a step started the workers";

    Scene once;
    makeScene(once, false);
    once.useThreads(kThreads, 1);
    once.world.step(Scenes::kFrameTime);
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore + kThreads - 1)
        << "listed once, the world steps on its threads";
}

// Runs a work of chunkCount chunks on the pool `runs` times, on `threads` threads, and checks that
// every chunk ran exactly once per run on the threads asked for.
void expectEveryChunkRunsOnce(Physics::WorkerPool& pool, std::size_t threads, int runs,
                              const char* what) {
    constexpr std::size_t kChunks = 37;
    std::vector<int> counts(kChunks, 0);
    for (int run = 0; run < runs; ++run) {
        std::atomic<std::size_t> next{0};
        std::atomic<bool> threadInRange{true};
        auto work = [&](std::size_t thread) {
            threadInRange = threadInRange && thread < threads;
            for (std::size_t chunk; (chunk = next.fetch_add(1)) < kChunks;) {
                ++counts[chunk];
            }
        };
        pool.run(work, threads);
        ASSERT_TRUE(threadInRange) << what << ", " << threads << " threads";
    }
    for (std::size_t chunk = 0; chunk < kChunks; ++chunk) {
        EXPECT_EQ(counts[chunk], runs) << what << ", " << threads << " threads, chunk " << chunk;
    }
}

// Whichever workers join a run, and however late, every chunk of the work runs exactly once, and
// the pool can change its size between runs.
TEST(WorkerPool, EveryChunkRunsOnceOnTheThreadsThatJoin) {
    Physics::WorkerPool pool;
    for (std::size_t threads : {1, 2, 3, 8, 2}) {
        pool.setThreadCount(threads);
        EXPECT_EQ(pool.threadCount(), threads);
        expectEveryChunkRunsOnce(pool, threads, 200, "plain runs");
    }
}

// A work that throws, on the calling thread, on a worker or on both: run returns only once the
// worker is out of the work (whose frame the exception unwinds: under AddressSanitizer a worker
// left inside reads a dead stack), throws the calling thread's exception or else the worker's,
// and the pool runs the next works as before.
TEST(WorkerPool, WorkThatThrowsEndsItsRunAndTheExceptionReachesTheCaller) {
    struct Case {
        const char* name;
        bool callerThrows;
        bool workerThrows;
        const char* thrown;
    };
    const Case cases[] = {
        {"the calling thread throws", true, false, "caller"},
        {"a worker throws", false, true, "worker"},
        {"both throw", true, true, "caller"},
    };
    // Long enough that a run that did not wait for the worker would be left while it is inside.
    constexpr std::chrono::milliseconds kWorkerStays{50};
    Physics::WorkerPool pool;
    pool.setThreadCount(2);
    for (const Case& c : cases) {
        std::atomic<bool> workerIn{false};
        std::atomic<bool> workerOut{false};
        std::string thrown;
        try {
            // The work and the state it shares live in this block, which the exception leaves.
            std::atomic<int> touched{0};
            auto work = [&](std::size_t thread) {
                if (thread > 0) {
                    // Set as the work is left, by a return or by the exception on its way out.
                    struct Leaving {
                        std::atomic<bool>& out;
                        ~Leaving() { out = true; }
                    } leaving{workerOut};
                    workerIn = true;
                    std::this_thread::sleep_for(kWorkerStays);
                    if (c.workerThrows) {
                        throw std::runtime_error("worker");
                    }
                    ++touched;
                    return;
                }
                // The calling thread waits for the worker to join (woken, it joins within
                // microseconds; the limit only keeps a broken pool from hanging the test).
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!workerIn && std::chrono::steady_clock::now() < limit) {
                    std::this_thread::yield();
                }
                if (c.callerThrows) {
                    throw std::runtime_error("caller");
                }
            };
            pool.run(work, 2);
        } catch (const std::runtime_error& error) {
            thrown = error.what();
        }
        ASSERT_TRUE(workerIn) << c.name << ": the worker never joined";
        EXPECT_TRUE(workerOut) << c.name << ": run ended with the worker inside the work";
        EXPECT_EQ(thrown, c.thrown) << c.name;
        expectEveryChunkRunsOnce(pool, 2, 100, c.name);
    }
}

} // namespace
