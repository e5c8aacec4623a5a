// A small pool of worker threads that run one piece of work together with the calling thread.
//
// run(work) calls work(t) once for each thread t that joins in: t = 0 on the calling thread,
// which always joins, and t in [1, threadCount()) on a worker that wakes up in time. It returns
// when every thread that joined has returned. A worker that wakes only after the calling thread
// has finished its own call does not join at all, so the work must share itself out dynamically
// (the callers take chunks from an atomic counter): thread 0 alone must be able to do all of it.
//
// Between runs the workers sleep on a condition variable; an idle pool takes no processor time.
// Only when the caller says that another run follows at once (the next phase of the same step)
// do the workers, and the calling thread at the end of a run, wait actively for a short while
// (kActiveWait, yielding the processor in between) before they sleep: waking a sleeping thread
// costs more than a phase of a small world. The workers are started at the first run that needs
// them and joined by setThreadCount and the destructor. The pool belongs to one thread: run and
// setThreadCount must not be called concurrently, and work must not call run.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Physics {

class WorkerPool {
public:
    // What follows a run: another run at once (the workers stay awake a while for it), or nothing
    // soon (they go to sleep).
    enum class Next { Soon, Later };
    // The longest that a thread waits actively before it sleeps.
    static constexpr std::chrono::microseconds kActiveWait{50};

    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads a run may use, the calling thread included (1: the calling thread alone).
    // Starts at the machine's hardware threads. 0 counts as 1.
    void setThreadCount(std::size_t count);
    std::size_t threadCount() const { return mThreadCount; }

    // Runs work(t) on the calling thread (t = 0) and on the workers that join, on at most
    // `threads` threads (and never more than threadCount()).
    template <class Work> void run(Work& work, std::size_t threads, Next next = Next::Later) {
        runErased(&invoke<Work>, &work, threads, next);
    }

private:
    typedef void (*Task)(void* work, std::size_t thread);
    template <class Work> static void invoke(void* work, std::size_t thread) {
        (*static_cast<Work*>(work))(thread);
    }

    void runErased(Task task, void* work, std::size_t threads, Next next);
    void startWorkers();
    void stopWorkers();
    void workerLoop(std::size_t thread, std::uint64_t seen);

    std::size_t mThreadCount;
    std::vector<std::thread> mWorkers; // thread t is mWorkers[t - 1]

    std::mutex mMutex;
    std::condition_variable mWake; // a run has opened, or the pool stops
    std::condition_variable mIdle; // the last worker of a closed run has returned
    // All below guarded by mMutex.
    std::uint64_t mRun = 0;   // number of the latest run
    bool mOpen = false;       // the latest run still takes workers
    std::size_t mThreads = 0; // threads the latest run may use
    Next mNext = Next::Later; // what follows the latest run
    bool mStopping = false;
    Task mTask = nullptr;
    void* mWork = nullptr;
    // Written under mMutex, read without it by a thread that waits actively.
    std::atomic<std::uint64_t> mOpenedRun{0}; // mRun
    std::atomic<std::size_t> mInside{0};      // workers inside the latest run's work
};

} // namespace Physics
