// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-bench: every workload by native C++ (a call per point, an array loop, the
// array loop at -O3 -march=native with and without fused multiply-adds), SLEEF's
// vector routines in 4 and 8 lanes, the tree walk, the block evaluation and muparser
// (bulk and point by point), in one run, in the state a paint leaves. Names:
// pair/KIND/EXPR/POINTS (all methods in turn), implicit/EXPR/{tree,block} (the
// scan), implicit/EXPR/plot/WIDTH (the curve alone in a frame), repaint/9_decart/WIDTH
// (nine curves, smoothing off), default/{waves,heart,repaint_9_decart}/WIDTH (frames
// in the settings of a new store, smooth drawing on), plain/{waves,heart}/WIDTH
// (the same frames, smoothing off), file/METHOD/POINTS (a repaint),
// approx/METHOD/POINTS (the method alone), analysis/9_decart/SLOT, typing/row/254
// (a row typed key by key), param/{step_9,repaint_9}/1280 (nine curves of a
// parameter after a slider step, and unchanged), soak/cycles (bench/soak.h). Every frame ends with
// the window's copy of it to its screen.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "app/controllers.h"
#include "app/screens.h"
#include "app/traced.h"
#include "approx/curve.h"
#include "approx/methods.h"
#include "bench/scenes.h"
#include "bench/soak.h"
#include "bench/typing.h"
#include "bench/workloads.h"
#include "expr/checker.h"
#include "expr/compiled.h"
#include "expr/compiler.h"
#include "expr/cpu_state.h"
#include "expr/elementary.h"
#include "expr/eval.h"
#include "graph/plot.h"
#include "graph/plot_row.h"
#include "graph/viewport.h"
#include "platform/app.h"
#include "platform/parallel.h"
#include "platform/surface.h"
#include "state/app_state.h"

namespace {

// Abscissas of a Cartesian plot over -10 .. 10, moved by `pan` columns.
std::vector<double> Abscissas(int n, int pan = 0) {
    std::vector<double> xs(n);
    const double dx = 20.0 / (n - 1);
    for (int i = 0; i < n; ++i) xs[i] = -10 + (i + pan) * dx;
    return xs;
}

// A pan by one column at every call, as a stylus drag resamples: the evaluator
// never sees the abscissas of its previous calls (it keeps four sets).
constexpr int kPans = 5;
std::vector<std::vector<double>> PannedAbscissas(int n) {
    std::vector<std::vector<double>> sets;
    for (int p = 0; p < kPans; ++p) sets.push_back(Abscissas(n, p));
    return sets;
}

// Checked as an implicit text (x and y allowed) but without the implicit prefix, so
// that every method evaluates the same expression.
CompiledExpr* CompileWorkload(const Workload& w) {
    std::wstring text = w.text;
    NormalizeExplicit(text);
    if (CheckExpression(text, CheckMode::Implicit).code != 0) return nullptr;
    return CompileExpression(text);
}

// Binds x and y to the arrays and evaluates once; the parser's message when it refuses.
std::string PrepareMuparser(mu::Parser& parser, const Workload& w, std::vector<double>& xs,
                            std::vector<double>& ys, std::vector<double>& out) {
    try {
        parser.DefineVar("x", xs.data());
        parser.DefineVar("y", ys.data());
        parser.SetExpr(w.muparser);
        parser.Eval(out.data(), static_cast<int>(out.size()));
    } catch (const mu::Parser::exception_type& e) {
        return e.GetMsg();
    }
    return {};
}

// The program's state before an evaluation: a back buffer just filled by Qt, which
// leaves the upper halves of the vector registers in use.
void DirtyAsPaint() {
    static plat::Surface buffer = plat::CreateSurface(kScreenWidth, kScreenHeight);
    plat::FillRectColor(buffer, plat::Rect{0, 0, kScreenWidth, kScreenHeight},
                        plat::Rgb(255, 255, 255));
}

// muparser point by point: x set, one Eval() each.
void MuparserPoints(mu::Parser& parser, std::vector<double>& x, const std::vector<double>& xs,
                    std::vector<double>& out) {
    const double kept = x[0];
    for (size_t i = 0; i < xs.size(); ++i) {
        x[0] = xs[i];
        out[i] = parser.Eval();
    }
    x[0] = kept;
}

// Points where the same-bits loop and the block path give other values.
int SameBitsDiffer(const Workload& same, const CompiledExpr* tree, const std::vector<double>& xs) {
    const int n = static_cast<int>(xs.size());
    std::vector<double> values(n);
    same.array(xs.data(), kBoundY, values.data(), n);
    const std::vector<EvalResult> block = EvaluateAt(xs.data(), n, tree);
    int differ = 0;
    for (int i = 0; i < n; ++i)
        differ += std::memcmp(&values[i], &block[i].value, sizeof(double)) != 0;
    return differ;
}

// Every method of one workload in turn, a batch of calls each, round after round:
// on a shared machine they meet the same slow and quick moments, which separate
// benchmarks a second apart do not. Each batch starts from the state a paint leaves
// (DirtyAsPaint); the evaluator's entries clear it as they do in the program, the
// native loops run after the clear, as the program's own code runs, and the peer
// the same. Each method's figure is its fastest batch (ns a call) and its median
// batch (the spread), reported as counters; the summary's ratios come from these.
void Paired(benchmark::State& state, const Workload* w, const Workload* o3, const Workload* same,
            int n) {
    CompiledExpr* tree = CompileWorkload(*w);
    if (!tree) return state.SkipWithError("the expression is refused");
    const std::vector<std::vector<double>> sets = PannedAbscissas(n);
    std::vector<double> xs = Abscissas(n), ys(n, kBoundY), values(n);
    std::vector<EvalResult> records(n);
    mu::Parser parser;
    if (const std::string error = PrepareMuparser(parser, *w, xs, ys, values); !error.empty()) {
        ReleaseExpression(tree);
        return state.SkipWithError(error.c_str());
    }
    // Point by point the parser reads x and y from their first cells.
    mu::Parser single;
    std::vector<double> sx(1, xs[0]), sy(1, kBoundY);
    single.DefineVar("x", sx.data());
    single.DefineVar("y", sy.data());
    single.SetExpr(w->muparser);
    int pan = 0;
    const auto next = [&] {
        const double* p = sets[pan].data();
        pan = (pan + 1) % kPans;
        return p;
    };
    const NativeArray simd = SimdLimit(w->name), simd8 = SimdLimit8(w->name);
    // y as the entries below read it: the variable's cell (the walk binds it too).
    EvaluateXYTree(0, kBoundY, tree);
    std::vector<const char*> names;
    std::vector<std::function<void()>> methods;
    const auto add = [&](const char* name, bool clear, std::function<void()> f) {
        names.push_back(name);
        if (clear)
            methods.push_back([f] {
                cpu::ClearUpperVectorState();
                f();
            });
        else
            methods.push_back(std::move(f));
    };
    add("native_scalar", true, [&] {
        for (int i = 0; i < n; ++i) values[i] = w->scalar(xs[i], kBoundY);
    });
    add("native_array", true, [&] { w->array(xs.data(), kBoundY, values.data(), n); });
    add("native_o3", true, [&] { o3->array(xs.data(), kBoundY, values.data(), n); });
    add("native_same_bits", true, [&] { same->array(xs.data(), kBoundY, values.data(), n); });
    if (simd) add("simd", true, [&] { simd(xs.data(), kBoundY, values.data(), n); });
    if (simd8) add("simd8", true, [&] { simd8(xs.data(), kBoundY, values.data(), n); });
    add("tree", false, [&] {
        const double* p = next();
        for (int i = 0; i < n; ++i) records[i] = EvaluateXYTree(p[i], kBoundY, tree);
    });
    // The program's result path: the entry a plot samples through, into a row of its
    // own, as the sampling holds it while it makes the samples.
    add("block", false, [&] {
        EvalRow row;
        EvaluateAtRow(next(), n, tree, row);
        benchmark::DoNotOptimize(row.values.data());
    });
    add("muparser_bulk", true, [&] { parser.Eval(values.data(), n); });
    add("muparser_point", true, [&] { MuparserPoints(single, sx, xs, values); });
    const int kMethods = static_cast<int>(methods.size());
    using Clock = std::chrono::steady_clock;
    // Batches of about 20 microseconds: long beside the clock, short beside a slow spell.
    // Sized after a first round, whose one-time setup (the evaluator's scratch, the
    // peer's bytecode) would make a batch of a few calls, each starting cold.
    std::vector<int> batch(kMethods);
    for (int m = 0; m < kMethods; ++m)
        for (int k = 0; k < 3; ++k) methods[m]();
    for (int m = 0; m < kMethods; ++m) {
        const auto t0 = Clock::now();
        for (int k = 0; k < 3; ++k) methods[m]();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 3;
        batch[m] = std::max(1, static_cast<int>(20000 / std::max(ns, 1.0)));
    }
    std::vector<std::vector<double>> times(kMethods);
    for (auto _ : state) {
        for (int m = 0; m < kMethods; ++m) {
            DirtyAsPaint();
            const auto t0 = Clock::now();
            for (int k = 0; k < batch[m]; ++k) methods[m]();
            benchmark::ClobberMemory();
            times[m].push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                               batch[m]);
        }
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(records.data());
    for (int m = 0; m < kMethods; ++m) {
        std::vector<double>& t = times[m];
        if (t.empty()) continue;
        std::sort(t.begin(), t.end());
        state.counters[names[m]] = t.front();
        state.counters[std::string(names[m]) + "_p50"] = t[t.size() / 2];
    }
    if (w->kind == Kind::Arith)
        state.counters["same_bits_differ"] = SameBitsDiffer(*same, tree, xs);
    ReleaseExpression(tree);
}

const wchar_t* const kImplicit[][2] = {
    {L"circle", L"x^2+y^2-4"},
    {L"waves", L"sin(x^2+y^2)-cos(x*y)"},
    {L"heart", L"(x^2+y^2-1)^3-x^2*y^3"},
};

void ImplicitScan(benchmark::State& state, const wchar_t* text, RowEvaluator row) {
    CompiledExpr* tree = CompileImplicit(text);
    if (!tree) return state.SkipWithError("the expression is refused");
    int pan = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ScanImplicit(tree, row, pan++ % 2));
    state.SetItemsProcessed(state.iterations() *
                            (2LL * kScreenWidth * kScreenHeight + kScreenWidth + kScreenHeight));
    ReleaseExpression(tree);
}

// One frame of a drag: the view moved a column, the curve drawn into a filled back
// buffer; in bands on the pool, or (oneThread) row after row.
void ImplicitPlot(benchmark::State& state, const wchar_t* text, int width, int height,
                  bool oneThread) {
    CompiledExpr* tree = CompileImplicit(text);
    if (!tree) return state.SkipWithError("the expression is refused");
    ReserveFrame(width, height);
    int pan = 0;
    for (auto _ : state) DrawImplicitFrame(tree, pan++ % 2, width, height, oneThread);
    ReleaseExpression(tree);
}

void Repaint(benchmark::State& state, int width, int height, bool smooth) {
    if (!PrepareRepaint(smooth)) return state.SkipWithError("a curve is refused");
    ReserveFrame(width, height);
    for (auto _ : state) ComposeRepaint(width, height);
}

// The nine curves of a*(...) in the settings of a new store: one slider step
// (through the parameters' controller, as a drag ends) and the frame drawn anew,
// or the same frame drawn anew with nothing changed.
void ParameterRepaint(benchmark::State& state, bool step) {
    if (!PrepareRepaint(true, true)) return state.SkipWithError("a curve is refused");
    ReserveFrame(1280, 800);
    control::ParameterController& params = HandheldControllers().parameters;
    bool up = false;
    for (auto _ : state) {
        if (step) params.Set(L"a", (up = !up) ? 1.1 : 1.0);
        ComposeRepaint(1280, 800);
    }
}

// A frame of a drag over an implicit curve as the graph window composes it, in the
// settings of a new store (smooth) or with smoothing off.
void ImplicitFrame(benchmark::State& state, const wchar_t* text, int width, int height,
                   bool smooth) {
    if (!PrepareImplicitRow(text, smooth)) return state.SkipWithError("the curve is refused");
    ReserveFrame(width, height);
    int pan = 0;
    for (auto _ : state) ComposeImplicitFrame(pan++ % 2, width, height);
}

// "Analyze" on curve k of the nine-curve picture: the scan, the refinement of its
// roots, extrema, poles and edges, the integral and the intersections with the
// eight others, as the report shows them.
void Analysis(benchmark::State& state) {
    if (!PrepareRepaint()) return state.SkipWithError("a curve is refused");
    ComposeRepaint();
    Graph().traceSlot = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::optional<AnalysisResultRec> result = AnalyzeTracedFunction();
        benchmark::DoNotOptimize(result->rootCount);
    }
}

// One repaint of a File curve through n points by `method`: its setup runs on every
// repaint, the count of distinct abscissas only when the file is read.
void FileRepaint(benchmark::State& state, ApproximationMethod method) {
    const int n = static_cast<int>(state.range(0));
    FunctionSlot& slot = Doc().Slots[0];
    ReleaseSlotData(slot);
    slot.type = File;
    slot.approx = method;
    slot.approxVal = method == LeastSquares ? 3 : 0;  // the degree; for the cubic spline its end
    slot.approxVal2 = 0;                              // conditions (quadratic end pieces)
    slot.color = 1;
    for (int k = 0; k < n; ++k) {
        DataPoint p;
        p.x = k * 1e-4 - 7.5;
        p.y = p.x * p.x / 10;
        slot.points.push_back(p);
    }
    slot.pointCount = n;
    std::vector<double> t(n);
    for (int k = 0; k < n; ++k) t[k] = slot.points[k].x;
    slot.distinctX = CountDistinct(n, t.data(), 0.0);
    ViewWindow& v = Doc().ViewWindow;
    v.Xmin = -10, v.Xmax = 10, v.Ymin = -10, v.Ymax = 10;
    UpdateViewScale(Graph(), kScreenWidth, kScreenHeight);
    plat::Surface picture = plat::CreateSurface(kScreenWidth, kScreenHeight);
    for (auto _ : state) DrawFileFunction(Graph(), Doc().ViewWindow, 0, picture);
    plat::DestroySurface(picture);
    ReleaseSlotData(slot);
}

// A File method's setup and its values on the W abscissas of one repaint, through n
// ordered points (the markers left out: File curves draw one per point).
void ApproxCurve(benchmark::State& state, ApproximationMethod method) {
    const int n = static_cast<int>(state.range(0));
    FunctionSlot slot;
    slot.type = File;
    slot.approx = method;
    slot.approxVal = method == LeastSquares ? 3 : 0;
    std::vector<double> t(n), y(n);
    for (int k = 0; k < n; ++k) t[k] = k * 1e-4 - 7.5, y[k] = t[k] * t[k] / 10;
    slot.distinctX = CountDistinct(n, t.data(), 0.0);
    const std::vector<double> grid = Abscissas(kScreenWidth);
    std::vector<double> values;
    for (auto _ : state) {
        if (!ApproximateValues(slot, t, y, grid, values))
            return state.SkipWithError("the method refused the data");
        benchmark::DoNotOptimize(values.data());
    }
}

std::string Narrow(const wchar_t* s) { return std::string(s, s + std::wcslen(s)); }

// The fastest repetition: on a shared machine noise only ever adds time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double Slowest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

benchmark::internal::Benchmark* Add(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics("min", Fastest)->ComputeStatistics("max", Slowest);
}

void RegisterAll() {
    const std::vector<Workload>& o3 = WorkloadsNative();
    const std::vector<Workload>& same = WorkloadsSameBits();
    for (size_t k = 0; k < Workloads().size(); ++k) {
        const Workload& w = Workloads()[k];
        // A phone's width, a desktop window's, and more points than either.
        for (int n : {480, 1280, 2000}) {
            const std::string pair = std::string("pair/") +
                                     (w.kind == Kind::Arith ? "arith/" : "trig/") + w.name + "/" +
                                     std::to_string(n);
            benchmark::RegisterBenchmark(pair.c_str(), Paired, &w, &o3[k], &same[k], n)
                ->Iterations(1000)
                ->Repetitions(1);
        }
    }
    for (const auto& e : kImplicit) {
        const std::string base = "implicit/" + Narrow(e[0]) + "/";
        Add(benchmark::RegisterBenchmark((base + "tree").c_str(), ImplicitScan, e[1], RowByTree))
            ->Unit(benchmark::kMillisecond);
        Add(benchmark::RegisterBenchmark((base + "block").c_str(), ImplicitScan, e[1], RowByBlock))
            ->Unit(benchmark::kMillisecond);
        for (const auto& [w, h] : {std::pair{kScreenWidth, kScreenHeight}, std::pair{1280, 800},
                                   std::pair{4000, 2500}}) {
            if (w == 4000 && e[0] != std::wstring(L"circle")) continue;  // the largest screens
            const std::string size = "/" + std::to_string(w);
            for (bool one : {false, true})
                Add(benchmark::RegisterBenchmark(
                        (base + (one ? "plot_one" : "plot") + size).c_str(), ImplicitPlot, e[1], w,
                        h, one))
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
        }
    }
    for (const auto& [w, h] : {std::pair{kScreenWidth, kScreenHeight}, std::pair{1280, 800}})
        Add(benchmark::RegisterBenchmark(("repaint/9_decart/" + std::to_string(w)).c_str(), Repaint,
                                         w, h, false))
            ->Unit(benchmark::kMillisecond);
    Add(benchmark::RegisterBenchmark("default/repaint_9_decart/1280", Repaint, 1280, 800, true))
        ->Unit(benchmark::kMillisecond);
    for (bool step : {true, false})
        Add(benchmark::RegisterBenchmark(step ? "param/step_9/1280" : "param/repaint_9/1280",
                                         ParameterRepaint, step))
            ->Unit(benchmark::kMillisecond);
    // The implicit frames in a desktop window and full screen on a 4K display.
    for (const auto& [name, text, w, h] : {std::tuple{"waves", kImplicit[1][1], 1280, 800},
                                           std::tuple{"heart", kImplicit[2][1], 1280, 800},
                                           std::tuple{"waves", kImplicit[1][1], 3840, 2160}})
        for (bool smooth : {true, false})
            Add(benchmark::RegisterBenchmark(
                    (std::string(smooth ? "default/" : "plain/") + name + "/" + std::to_string(w))
                        .c_str(),
                    ImplicitFrame, text, w, h, smooth))
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    for (const auto& [name, method] :
         {std::pair{"least_squares", LeastSquares}, std::pair{"spline_cubic", SplineCubic},
          std::pair{"spline_linear", SplineLinear}})
        Add(benchmark::RegisterBenchmark((std::string("file/") + name).c_str(), FileRepaint,
                                         method))
            ->Arg(150000)
            ->Unit(benchmark::kMillisecond);
    for (const auto& [name, method] :
         {std::pair{"least_squares", LeastSquares}, std::pair{"spline_cubic", SplineCubic},
          std::pair{"spline_linear", SplineLinear}, std::pair{"spline_constant", SplineConstant},
          std::pair{"hermite", CubicHermite}, std::pair{"b_spline", BSpline},
          std::pair{"overhauser", Overhauser}})
        Add(benchmark::RegisterBenchmark((std::string("approx/") + name).c_str(), ApproxCurve,
                                         method))
            ->Arg(150000)
            ->Unit(benchmark::kMillisecond);
    Add(benchmark::RegisterBenchmark("analysis/9_decart", Analysis))
        ->DenseRange(0, SLOT_COUNT - 1)
        ->Unit(benchmark::kMillisecond);
    Add(RegisterTypingBenchmark());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "kalvora-bench";
    char* args[] = {arg0, nullptr};
    if (!plat::InitPlatform(1, args)) {
        std::fprintf(stderr, "kalvora-bench: the platform did not start\n");
        return 2;
    }
    // The implicit frames scan in bands on this many threads.
    benchmark::AddCustomContext("parallel_width", std::to_string(plat::ParallelWidth()));
    // The summary says why the 8-lane limit has no figure.
    benchmark::AddCustomContext("simd8_limit", HasSimdLimit8() ? "avx512f" : "none");
    // The vector path the block evaluation took (KALVORA_SIMD may force a lower one).
    benchmark::AddCustomContext("block_path", elem::ActivePathName());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    RegisterSoak();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
