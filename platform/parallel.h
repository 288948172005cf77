// SPDX-License-Identifier: GPL-3.0-or-later
// Work spread over the processor's cores, on a pool of threads kept for the
// program's whole life (no thread is started per picture).
#pragma once
#include <functional>

namespace plat {

// The tasks that run at once: the pool's threads and the calling one.
int ParallelWidth();

// Runs task(0) .. task(count - 1): the last on the calling thread, the others on
// the pool meanwhile, and returns when all have ended. While it waits for the
// pool, the calling thread calls `waiting` (when given) every few milliseconds.
// A task must not touch the user interface; the calling thread's task and
// `waiting` may.
void RunParallel(int count, const std::function<void(int)>& task,
                 const std::function<void()>& waiting = {});

}  // namespace plat
