// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallel.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace plat {

namespace {

// Spreads numbered tasks over threads: the shared pool gets all but the last, and the calling
// thread runs the last one itself, then waits until the pool's share has ended. Both sides meet in
// a Group on the caller's stack, whose mutex guards the counter and the first exception caught.
// With no pool threads the tasks run one after another in the caller.
QThreadPool& Pool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;  // lives as long as the program; never joined at exit
        // One thread is left for the caller: four ideal threads give three in the pool and a
        // ParallelWidth of 4, one gives an empty pool and the serial path.
        p->setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 0));
        p->setExpiryTimeout(-1);  // the threads stay for the next picture
        return p;
    }();
    return *pool;
}

// The tasks of one RunParallel still running on the pool.
struct Group {
    std::mutex lock;
    std::condition_variable ended;
    int running = 0;
    std::exception_ptr failure;
};

}  // namespace

int ParallelWidth() { return Pool().maxThreadCount() + 1; }

void RunParallel(int count, const std::function<void(int)>& task,
                 const std::function<void()>& waiting) {
    if (count <= 0) return;
    if (Pool().maxThreadCount() == 0) {
        for (int i = 0; i < count; ++i) task(i);
        return;
    }
    Group group;
    group.running = count - 1;
    for (int i = 0; i + 1 < count; ++i) {
        Pool().start([&group, &task, i] {
            std::exception_ptr failure;
            try {
                task(i);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> hold(group.lock);
            if (failure && !group.failure) group.failure = failure;
            // The signal is sent with the lock still held: once the caller can see zero, it
            // returns and `group` is gone.
            if (--group.running == 0) group.ended.notify_all();
        });
    }
    std::exception_ptr own;
    try {
        task(count - 1);
    } catch (...) {
        own = std::current_exception();
    }
    // The pool's tasks hold `group`: whatever happens, this waits for them.
    bool wait = static_cast<bool>(waiting);
    std::unique_lock<std::mutex> hold(group.lock);
    while (group.running > 0) {
        if (!wait) {
            group.ended.wait(hold);
            continue;
        }
        if (group.ended.wait_for(hold, std::chrono::milliseconds(5)) == std::cv_status::no_timeout)
            continue;
        hold.unlock();
        try {
            waiting();
        } catch (...) {
            if (!own) own = std::current_exception();
            wait = false;
        }
        hold.lock();
    }
    if (own) std::rethrow_exception(own);
    if (group.failure) std::rethrow_exception(group.failure);
}

}  // namespace plat
