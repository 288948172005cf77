// SPDX-License-Identifier: GPL-3.0-or-later
// The pool's threads and the calling thread claim the shares of a RunParallel one
// by one, so a share that no thread takes (a thread the system refused to start,
// or one that is slow to wake) runs on the calling thread all the same.
#include "platform/parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace plat {

namespace {

// One RunParallel: shares 0 .. shares - 1 to claim (the calling thread's own
// share is apart).
struct Job {
    const std::function<void(int)>* task = nullptr;
    int shares = 0;
    std::mutex lock;
    std::condition_variable ended;
    int next = 0;     // the first share not claimed
    int running = 0;  // shares claimed by the pool's threads, not ended yet
    std::exception_ptr failure;

    // The next share for the pool (counted as running), or -1 when none is left.
    int ClaimForPool() {
        std::lock_guard<std::mutex> hold(lock);
        if (next >= shares) return -1;
        ++running;
        return next++;
    }
    int ClaimForCaller() {
        std::lock_guard<std::mutex> hold(lock);
        return next < shares ? next++ : -1;
    }
};

struct Pool {
    std::mutex lock;
    std::condition_variable work;
    std::deque<std::shared_ptr<Job>> jobs;  // jobs that may have shares left
    bool closing = false;                   // the threads leave (a new pool for tests)
    int threads = 0;

    void Forget(const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> hold(lock);
        jobs.erase(std::remove(jobs.begin(), jobs.end(), job), jobs.end());
    }
};

void RunSharesOnPool(Job& job) {
    for (int i; (i = job.ClaimForPool()) >= 0;) {
        std::exception_ptr failure;
        try {
            (*job.task)(i);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> hold(job.lock);
        if (failure && !job.failure) job.failure = failure;
        if (--job.running == 0 && job.next >= job.shares) job.ended.notify_all();
    }
}

void PoolThread(const std::shared_ptr<Pool>& pool) {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> hold(pool->lock);
            pool->work.wait(hold, [&] { return pool->closing || !pool->jobs.empty(); });
            if (pool->closing) return;
            job = pool->jobs.front();
        }
        RunSharesOnPool(*job);
        pool->Forget(job);  // no shares left
    }
}

bool StartSystemThread(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;  // no room for another thread (address space, process limits)
    }
}

std::shared_ptr<Pool> NewPool(int wanted, const ThreadStarter& start) {
    auto pool = std::make_shared<Pool>();
    // The first thread the system refuses ends the starts: it has no room for more.
    while (pool->threads < wanted && start([pool] { PoolThread(pool); })) ++pool->threads;
    return pool;
}

// The cores this process may run on (its affinity), less the calling thread's.
int WantedThreads() {
    int cores = 0;
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(std::max(cores, 1) - 1, 0);
}

// Lives as long as the program: its threads are never joined at exit.
std::shared_ptr<Pool>& CurrentPool() {
    static std::shared_ptr<Pool> pool = NewPool(WantedThreads(), StartSystemThread);
    return pool;
}

// Runs the shares of `job` still unclaimed, then waits for those on the pool,
// calling `waiting` between shares and every few milliseconds.
void FinishJob(Job& job, const std::function<void()>& waiting, std::exception_ptr& own) {
    bool wait = static_cast<bool>(waiting);
    auto poll = [&] {
        if (!wait) return;
        try {
            waiting();
        } catch (...) {
            if (!own) own = std::current_exception();
            wait = false;
        }
    };
    for (int i; (i = job.ClaimForCaller()) >= 0;) {
        poll();
        try {
            (*job.task)(i);
        } catch (...) {
            if (!own) own = std::current_exception();
        }
    }
    // The pool's threads run shares of `job`: whatever happens, this waits for them.
    std::unique_lock<std::mutex> hold(job.lock);
    while (job.running > 0) {
        if (!wait) {
            job.ended.wait(hold);
            continue;
        }
        if (job.ended.wait_for(hold, std::chrono::milliseconds(5)) == std::cv_status::no_timeout)
            continue;
        hold.unlock();
        poll();
        hold.lock();
    }
}

}  // namespace

int ParallelWidth() { return CurrentPool()->threads + 1; }

void RunParallel(int count, const std::function<void(int)>& task,
                 const std::function<void()>& waiting) {
    if (count <= 0) return;
    const std::shared_ptr<Pool> pool = CurrentPool();
    if (pool->threads == 0 || count == 1) {
        for (int i = 0; i < count; ++i) {
            if (i > 0 && waiting) waiting();
            task(i);
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->task = &task;
    job->shares = count - 1;
    {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->jobs.push_back(job);
    }
    pool->work.notify_all();
    std::exception_ptr own;
    try {
        task(count - 1);
    } catch (...) {
        own = std::current_exception();
    }
    FinishJob(*job, waiting, own);
    pool->Forget(job);
    if (own) std::rethrow_exception(own);
    if (job->failure) std::rethrow_exception(job->failure);
}

void RestartPoolForTests(int threads, ThreadStarter start) {
    std::shared_ptr<Pool>& pool = CurrentPool();
    {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->closing = true;
    }
    pool->work.notify_all();
    pool = NewPool(threads, start ? start : ThreadStarter(StartSystemThread));
}

}  // namespace plat
