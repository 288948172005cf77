// SPDX-License-Identifier: GPL-3.0-or-later
// Parallel work when the system gives the pool fewer threads than it asks for:
// every task still runs once, and the result is the one of a serial run.
#include "platform/parallel.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace plat;

namespace {

constexpr int kTasks = 37;

double Share(int i) {
    double s = 0;
    for (int k = 1; k <= 2000; ++k) s += std::sin(i * 0.37 + k * 1e-3) / k;
    return s;
}

// Runs kTasks shares; true when each ran once and left what a serial run leaves.
bool EveryShareRanOnce() {
    std::vector<double> got(kTasks, 0.0);
    std::vector<std::atomic<int>> runs(kTasks);
    RunParallel(kTasks, [&](int i) {
        runs[i].fetch_add(1);
        got[i] = Share(i);
    });
    for (int i = 0; i < kTasks; ++i)
        if (runs[i].load() != 1 || got[i] != Share(i)) return false;
    return true;
}

// Starts threads as the system does, except that start number `refused` (1 first)
// and every later one fail, or, with `silent`, report success and never run:
// the thread was started but never gets to its work.
struct Starter {
    int refused = 0;
    bool silent = false;
    int starts = 0;
    std::vector<std::function<void()>> neverRun;

    ThreadStarter Make() {
        return [this](std::function<void()> body) {
            ++starts;
            if (refused > 0 && starts >= refused) {
                if (!silent) return false;
                neverRun.push_back(std::move(body));
                return true;
            }
            std::thread(std::move(body)).detach();
            return true;
        };
    }
};

}  // namespace

TEST(ParallelPool, EveryTaskRunsWhateverThreadsTheSystemRefuses) {
    struct Case {
        const char* what;
        int refused;
        bool silent;
        int width;
    };
    const Case cases[] = {
        {"all threads start", 0, false, 5},          {"the first start fails", 1, false, 1},
        {"the third start fails", 3, false, 3},      {"started threads that never run", 2, true, 5},
        {"no started thread ever runs", 1, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Starter starter{c.refused, c.silent, 0, {}};
        RestartPoolForTests(4, starter.Make());
        EXPECT_EQ(ParallelWidth(), c.width);
        for (int round = 0; round < 3; ++round) EXPECT_TRUE(EveryShareRanOnce());
        // The threads that never ran leave the next pool alone: they start late,
        // find their pool closed and end.
        RestartPoolForTests(0);
        for (auto& body : starter.neverRun) std::thread(std::move(body)).join();
    }
    RestartPoolForTests(0);
}

TEST(ParallelPool, WaitingIsCalledWhileTheCallingThreadRunsTheShares) {
    // No started thread runs: the calling thread runs every share, polling between them.
    Starter starter{1, true, 0, {}};
    RestartPoolForTests(2, starter.Make());
    int polls = 0;
    std::atomic<int> ran = 0;
    RunParallel(
        6, [&](int) { ran.fetch_add(1); }, [&] { ++polls; });
    EXPECT_EQ(ran.load(), 6);
    EXPECT_GE(polls, 5);
    RestartPoolForTests(0);
    for (auto& body : starter.neverRun) std::thread(std::move(body)).join();
}

// Under a real address-space limit no thread fits: the pool has none and the
// work runs on the calling thread. In a child of its own (a fresh process: no
// stacks of ended threads to reuse); an alarm ends it should the work wait for ever.
void RunUnderAddressSpaceLimit() {
    alarm(60);
    std::vector<double> got(kTasks, 0.0);
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) _exit(3);
    std::fclose(statm);
    // Room for the heap to grow a little; a thread's stack (megabytes) has none.
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256 << 10);
    const rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(3);
    RestartPoolForTests(8);
    if (ParallelWidth() != 1) _exit(4);
    RunParallel(kTasks, [&](int i) { got[i] = Share(i); });
    for (int i = 0; i < kTasks; ++i)
        if (got[i] != Share(i)) _exit(5);
    _exit(0);
}

#if defined(__SANITIZE_ADDRESS__)
#define KALVORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALVORA_ASAN 1
#endif
#endif

TEST(ParallelPool, AnAddressSpaceLimitLeavesThePoolWithoutThreads) {
#ifdef KALVORA_ASAN
    GTEST_SKIP() << "the sanitizer maps its shadow memory as it goes: no room to limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 3: no limit set, 4: a thread started, 5: a wrong result, SIGALRM: it hung.
    EXPECT_EXIT(RunUnderAddressSpaceLimit(), testing::ExitedWithCode(0), "");
}
