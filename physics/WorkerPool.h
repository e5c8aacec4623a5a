// A small pool of worker threads that run one piece of work together with the calling thread.
//
// run(work) calls work(t) once for each thread t that joins in: t = 0 on the calling thread,
// which always joins, and t in [1, threadCount()) on a worker that wakes up in time. It returns
// when every thread that joined has returned. A worker that wakes only after the calling thread
// has finished its own call does not join at all, so the work must share itself out dynamically
// (the callers take chunks from an atomic counter): thread 0 alone must be able to do all of it.
//
// The work may throw, on any thread (it may allocate, and run out of memory): the pool closes the
// run on every path, so no worker is still inside the work when run returns or throws. An
// exception of the calling thread leaves run as it is; otherwise the first exception a worker
// threw is rethrown by run on the calling thread once every worker is out of the work. Later
// ones are dropped. The threads that did not throw go on with their share until the work runs
// out. So a throwing work ends as it would on one thread, with the exception in the caller's
// hands, and the pool runs the next work as if nothing had happened.
//
// Between runs the workers wait actively for a short while (yielding the processor in between),
// then sleep on a condition variable; an idle pool takes no processor time. Waking a sleeping
// thread costs 10 to 20 us, more than a phase of a small world: so after a run that another
// follows at once (the next phase of the same step) the workers, and the calling thread at the
// end of a run, wait actively for up to kActiveWait, and after any other run (the end of a step,
// which the next step of a burst may follow) the workers wait for up to kBurstWait. The workers are
// started at the first run that needs them and joined by setThreadCount and the destructor. The
// pool belongs to one thread: run and setThreadCount must not be called concurrently, and work must
// not call run.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Physics {

class WorkerPool {
public:
    // What follows a run: another run at once (the workers stay awake a while for it), or nothing
    // soon (they go to sleep).
    enum class Next { Soon, Later };
    // The longest that a thread waits actively before it sleeps: within a step, and between two
    // runs that are not announced as following at once (the steps of a burst: the game's
    // sub-steps, a benchmark's loop).
    static constexpr std::chrono::microseconds kActiveWait{50};
    static constexpr std::chrono::microseconds kBurstWait{200};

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
    // Ends the latest run: no worker joins it any more; waits until every worker that joined is
    // out of the work. Returns the first exception a worker threw in it, if any.
    std::exception_ptr closeRun();
    void startWorkers();
    void stopWorkers();
    void workerLoop(std::size_t thread, std::uint64_t seen);

    std::size_t mThreadCount;
    std::vector<std::thread> mWorkers; // thread t is mWorkers[t - 1]

    std::mutex mMutex;
    std::condition_variable mWake; // a run has opened, or the pool stops
    std::condition_variable mIdle; // the last worker of a closed run has returned
    // All below guarded by mMutex. mRun and mInside are also read without it, by a thread that
    // waits actively (a worker for the next run, the calling thread for the workers to leave);
    // they are changed only under it, so that the condition variables' waits miss no change.
    std::atomic<std::uint64_t> mRun{0};  // number of the latest run
    std::atomic<std::size_t> mInside{0}; // workers inside the latest run's work
    bool mOpen = false;                  // the latest run still takes workers
    std::size_t mThreads = 0;            // threads the latest run may use
    Next mNext = Next::Later;            // what follows the latest run
    bool mStopping = false;
    Task mTask = nullptr;
    void* mWork = nullptr;
    std::exception_ptr mError; // the first exception a worker threw in the latest run
};

} // namespace Physics
