// SPDX-License-Identifier: GPL-3.0-or-later
// Work spread over the processor's cores, on a pool of threads kept for the
// program's whole life (no thread is started per picture).
#pragma once
#include <functional>

namespace plat {

// The tasks that run at once: the pool's threads and the calling one. The
// threads the system refused to start do not count.
int ParallelWidth();

// Runs task(0) .. task(count - 1) and returns when all have ended: the last on
// the calling thread, the others on the pool meanwhile; those the pool has not
// taken by then run on the calling thread too, so every task runs even when the
// pool has fewer threads than it wanted, or none. The calling thread calls
// `waiting` (when given) between the tasks it runs and every few milliseconds
// while it waits for the pool. A task must not touch the user interface; the
// calling thread's task and `waiting` may.
void RunParallel(int count, const std::function<void(int)>& task,
                 const std::function<void()>& waiting = {});

// Starts a thread that runs `body`; false when the system refuses it.
using ThreadStarter = std::function<bool(std::function<void()> body)>;
// Tests: the pool anew with up to `threads` threads, each started by `start`
// (the system's threads when empty). The old pool's threads leave once idle.
void RestartPoolForTests(int threads, ThreadStarter start = {});

}  // namespace plat
