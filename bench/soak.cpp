// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/soak.h"

#include <benchmark/benchmark.h>

#include "bench/soak_cycles.h"

namespace {

constexpr int kRepaints = 10000;
constexpr int kDialogCycles = 1000;

// The growth is measured from a warm state: the first paint and the first opening
// of each dialog load fonts, pictures and Qt's caches once for the process.
void Soak(benchmark::State& state) {
    if (!OpenSoakWindow()) return state.SkipWithError("the graph window did not open");
    SoakRepaints(10);
    SoakDialogs(2);
    auto mb = [](size_t from, size_t to) {
        return (static_cast<double>(to) - static_cast<double>(from)) / (1 << 20);
    };
    size_t start = 0, repainted = 0, end = 0;
    for (auto _ : state) {
        start = ResidentBytes();
        SoakRepaints(kRepaints);
        repainted = ResidentBytes();
        SoakDialogs(kDialogCycles);
        end = ResidentBytes();
    }
    CloseSoakWindow();
    state.counters["rss_growth_mb"] = mb(start, end);
    state.counters["repaints_mb"] = mb(start, repainted);
    state.counters["dialogs_mb"] = mb(repainted, end);
}

}  // namespace

void RegisterSoak() {
    benchmark::RegisterBenchmark("soak/cycles", Soak)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
}
