#include "physics/WorkerPool.h"

namespace Physics {

namespace {

// Waits until done() is true or the time given has passed, giving the processor to any other
// thread that wants it in between. Returns done().
template <class Done> bool waitActively(std::chrono::microseconds wait, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Calls its function when it goes out of scope, however the scope is left.
template <class F> class ScopeExit {
public:
    explicit ScopeExit(F f) : mF(f) {}
    ~ScopeExit() { mF(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F mF;
};

std::size_t machineThreads() {
    const unsigned count = std::thread::hardware_concurrency(); // 0 when unknown
    return count > 0 ? count : 1;
}

} // namespace

WorkerPool::WorkerPool() : mThreadCount(machineThreads()) {}

WorkerPool::~WorkerPool() {
    stopWorkers();
}

void WorkerPool::setThreadCount(std::size_t count) {
    count = count > 0 ? count : 1;
    if (count != mThreadCount) {
        stopWorkers(); // started again, as many as needed, by the next run
        mThreadCount = count;
    }
}

void WorkerPool::runErased(Task task, void* work, std::size_t threads, Next next) {
    threads = threads < mThreadCount ? threads : mThreadCount;
    if (threads <= 1) {
        task(work, 0);
        return;
    }
    if (mWorkers.empty()) {
        startWorkers();
    }

    // Open the run and wake the workers.
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mThreads = threads;
        mNext = next;
        mTask = task;
        mWork = work;
        mError = nullptr;
        ++mRun;
    }
    mWake.notify_all();

    // The calling thread's share, which may turn out to be all of it. However it ends, returning
    // or throwing, the run is closed before this frame is left: a worker may still be inside the
    // work, which lives in the caller's frame. An exception of the calling thread goes on as it
    // is; otherwise the first one a worker threw is thrown here.
    std::exception_ptr workerError;
    {
        const ScopeExit close([this, &workerError] { workerError = closeRun(); });
        task(work, 0);
    }
    if (workerError) {
        std::rethrow_exception(workerError);
    }
}

std::exception_ptr WorkerPool::closeRun() {
    // A worker waking from now on stays out; wait for those inside, which are finishing their
    // last chunks.
    std::unique_lock<std::mutex> lock(mMutex);
    mOpen = false;
    if (mInside != 0) {
        lock.unlock();
        waitActively(kActiveWait, [this] { return mInside.load() == 0; });
        lock.lock();
        mIdle.wait(lock, [this] { return mInside == 0; });
    }
    mTask = nullptr;
    mWork = nullptr;
    std::exception_ptr error = mError;
    mError = nullptr;
    return error;
}

void WorkerPool::startWorkers() {
    // Each worker starts having seen every run so far, so it joins the next one.
    const std::uint64_t seen = mRun;
    for (std::size_t thread = 1; thread < mThreadCount; ++thread) {
        mWorkers.emplace_back([this, thread, seen] { workerLoop(thread, seen); });
    }
}

void WorkerPool::stopWorkers() {
    if (mWorkers.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& worker : mWorkers) {
        worker.join();
    }
    mWorkers.clear();
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = false;
}

void WorkerPool::workerLoop(std::size_t thread, std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        if (mRun == seen && !mStopping) {
            const std::chrono::microseconds wait = mNext == Next::Soon ? kActiveWait : kBurstWait;
            lock.unlock();
            waitActively(wait, [this, seen] { return mRun.load() != seen; });
            lock.lock();
        }
        mWake.wait(lock, [this, seen] { return mStopping || mRun != seen; });
        if (mStopping) {
            return;
        }
        seen = mRun;
        if (!mOpen || thread >= mThreads) {
            continue; // too late for this run, or not needed in it
        }
        ++mInside;
        const Task task = mTask;
        void* const work = mWork;
        lock.unlock();
        std::exception_ptr error;
        try {
            task(work, thread);
        } catch (...) {
            error = std::current_exception(); // for the calling thread to throw
        }
        lock.lock();
        if (error && !mError) {
            mError = error;
        }
        if (--mInside == 0 && !mOpen) {
            mIdle.notify_one();
        }
    }
}

} // namespace Physics
