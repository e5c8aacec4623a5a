// Deals the chunks of a list out to the threads of a phase, each chunk exactly once.
//
// The chunks are cut into one share per thread, in list order. A thread takes the chunks of its
// own share first, front to back, then helps with the other shares; so as long as the threads keep
// pace, a body stays with the same thread from phase to phase and from step to step, and its data
// in the same processor's cache, while a thread that is held back still leaves its chunks to the
// others.
//
// Use: start(chunkCount, threads) on one thread before the phase, then take(thread, chunk) in a
// loop on each thread (thread < threads) until it returns false.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace Physics {

class ChunkDealer {
public:
    void start(std::size_t chunkCount, std::size_t threads) {
        if (threads > mCapacity) {
            mShares.reset(new Share[threads]);
            mCapacity = threads;
        }
        mThreads = threads;
        for (std::size_t t = 0; t < threads; ++t) {
            mShares[t].next.store(chunkCount * t / threads, std::memory_order_relaxed);
            mShares[t].end = chunkCount * (t + 1) / threads;
        }
    }

    // The next chunk for this thread; false when every chunk has been taken.
    bool take(std::size_t thread, std::size_t& chunk) {
        for (std::size_t i = 0; i < mThreads; ++i) {
            Share& share = mShares[(thread + i) % mThreads];
            if (share.next.load(std::memory_order_relaxed) < share.end) {
                chunk = share.next.fetch_add(1, std::memory_order_relaxed);
                if (chunk < share.end) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    // One thread's share of the chunks, on a cache line of its own.
    struct alignas(64) Share {
        std::atomic<std::size_t> next{0};
        std::size_t end = 0;
    };

    std::unique_ptr<Share[]> mShares;
    std::size_t mCapacity = 0;
    std::size_t mThreads = 0;
};

} // namespace Physics
