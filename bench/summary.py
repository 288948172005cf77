#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Ratios and times of one kalvora-bench run, from its JSON output.

The y = f(x) ratios come from the pair/ benchmarks, which run every method in turn
(each method's fastest batch); each ratio is the median over the workloads it
covers, and the line after it, `ratio NAME_worst V`, is its workload furthest on
the failing side (the largest where the block path is the numerator, the smallest
where it is the denominator), which `workload NAME_worst KIND/EXPR/POINTS` names.
Ratios of one scene (`smooth_vs_plain_...`) have no worst. Times are the wall time
of the fastest repetition; `default_...` frames are in the settings of a new store
(smooth drawing on), `plain_...` the same frames with smoothing off, and the older
names keep smoothing off; every frame includes the window's copy to its screen.
`mb soak_rss_growth` is the resident set the soak scene added. A figure this run
could not measure says why on a `skipped NAME: REASON` line. After the figures,
one `spread NAME ...` line each: for a ratio the range over its workloads and how
far the same ratio of median batches lies from it; for a time the slowest
repetition."""
import json
import statistics
import sys

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
NAN = float("nan")


def load(path):
    with open(path) as f:
        data = json.load(f)
    times, slowest, pairs = {}, {}, {}
    for b in data["benchmarks"]:
        parts = b["run_name"].split("/")
        if parts[0] == "soak" and "rss_growth_mb" in b:
            pairs[("soak",)] = {k: v for k, v in b.items() if k.endswith("_mb")}
            continue
        if parts[0] == "pair" and len(parts) >= 4:
            counters = {k: v for k, v in b.items() if isinstance(v, (int, float))}
            pairs[(parts[1], parts[2], parts[3])] = counters
            continue
        # Wall time: the implicit frames run on several threads, and the user waits
        # for all of them.
        name = b["run_name"].removesuffix("/real_time")
        ns = b["real_time"] * SCALE[b["time_unit"]]
        agg = b.get("aggregate_name")
        if b.get("run_type") != "aggregate" or agg == "min":
            times[name] = min(ns, times.get(name, ns))
        if b.get("run_type") != "aggregate" or agg == "max":
            slowest[name] = max(ns, slowest.get(name, ns))
    return times, slowest, pairs, data.get("context", {})


def median(v):
    return statistics.median(v) if v else NAN


class Ratio:
    """A ratio over workloads: best batches, and median batches for its spread.

    at_most: its goal is an upper bound (the block path is the numerator), so its
    worst workload is the largest; else the smallest."""

    def __init__(self, at_most):
        self.at_most = at_most
        self.best, self.p50, self.workloads = [], [], []

    def add(self, m, num, den, workload):
        if num in m and den in m and m[den] > 0:
            self.best.append(m[num] / m[den])
            self.workloads.append(workload)
            if num + "_p50" in m and den + "_p50" in m:
                self.p50.append(m[num + "_p50"] / m[den + "_p50"])

    def value(self):
        return median(self.best)

    def worst(self):
        """The worst ratio and its workload; NaN and "none" without workloads."""
        if not self.best:
            return NAN, "none"
        pick = max if self.at_most else min
        k = pick(range(len(self.best)), key=lambda i: self.best[i])
        return self.best[k], self.workloads[k]

    def spread(self):
        if not self.best:
            return "none"
        drift = (median(self.p50) / self.value() - 1) * 100 if self.p50 else NAN
        return f"workloads {min(self.best):.2f}..{max(self.best):.2f} median_batches {drift:+.0f}%"


def main():
    t, slow, fx, context = load(sys.argv[1])
    r = {k: Ratio(at_most=True) for k in ("arith", "trig", "arith_o3", "trig_o3", "same_bits",
                                          "simd", "simd8")}
    r.update({k: Ratio(at_most=False) for k in ("mu", "mu_bulk", "mu_point", "tree")})
    # differ: points where the same-bits loop and the block path give other values.
    print(f"{'workload':<30}{'block/native':>13}{'block/o3':>10}{'block/same':>11}{'differ':>7}"
          f"{'block/simd':>11}{'block/simd8':>12}{'mu_best/block':>14}{'tree/block':>11}")
    soak = fx.pop(("soak",), {})
    for (kind, expr, points), m in sorted(fx.items()):
        if "block" not in m:
            continue
        m = dict(m)
        for suffix in ("", "_p50"):
            mus = [m[k + suffix] for k in ("muparser_bulk", "muparser_point") if k + suffix in m]
            if mus:
                m["muparser_best" + suffix] = min(mus)
        workload = f"{kind}/{expr}/{points}"
        r[kind].add(m, "block", "native_array", workload)
        r[kind + "_o3"].add(m, "block", "native_o3", workload)
        if kind == "arith":
            r["same_bits"].add(m, "block", "native_same_bits", workload)
        if kind == "trig":
            r["simd"].add(m, "block", "simd", workload)
            r["simd8"].add(m, "block", "simd8", workload)
        r["mu"].add(m, "muparser_best", "block", workload)
        r["mu_bulk"].add(m, "muparser_bulk", "block", workload)
        r["mu_point"].add(m, "muparser_point", "block", workload)
        r["tree"].add(m, "tree", "block", workload)

        def cell(num, den, width):
            ok = num in m and den in m and m[den] > 0
            return f"{m[num] / m[den]:>{width}.2f}" if ok else f"{'-':>{width}}"

        differ = f"{m['same_bits_differ']:>7.0f}" if "same_bits_differ" in m else f"{'-':>7}"
        print(f"{workload:<30}{cell('block', 'native_array', 13)}"
              f"{cell('block', 'native_o3', 10)}{cell('block', 'native_same_bits', 11)}{differ}"
              f"{cell('block', 'simd', 11)}{cell('block', 'simd8', 12)}"
              f"{cell('muparser_best', 'block', 14)}{cell('tree', 'block', 11)}")
    scan = Ratio(at_most=False)
    for e in ("circle", "waves", "heart"):
        a, b = t.get(f"implicit/{e}/tree"), t.get(f"implicit/{e}/block")
        if a and b:
            scan.best.append(a / b)
            scan.workloads.append(f"implicit/{e}")
            sa, sb = slow.get(f"implicit/{e}/tree"), slow.get(f"implicit/{e}/block")
            if sa and sb:
                scan.p50.append(sa / sb)
    # The 8-lane limit is printed beside the 4-lane one, or why it is missing.
    simd8_skipped = None
    if not r["simd8"].best:
        simd8_skipped = ("the CPU lacks AVX-512F" if context.get("simd8_limit") == "none"
                         else "no trig workload was measured")
    ratios = [
        ("block_vs_native_arith", r["arith"]),
        ("block_vs_native_trig", r["trig"]),
        ("block_vs_native_o3_arith", r["arith_o3"]),
        ("block_vs_native_o3_trig", r["trig_o3"]),
        ("block_vs_native_o3_same_bits", r["same_bits"]),
        ("block_vs_simd_limit", r["simd"]),
        ("block_vs_simd8_limit", r["simd8"]),
        ("muparser_best_vs_block", r["mu"]),
        ("muparser_bulk_vs_block", r["mu_bulk"]),
        ("muparser_point_vs_block", r["mu_point"]),
        ("tree_vs_block", r["tree"]),
        ("implicit_tree_vs_block", scan),
    ]
    # One scene each, smooth drawing on over off, the window's copy in both.
    scenes = [
        ("smooth_vs_plain_waves_1280", "default/waves/1280", "plain/waves/1280"),
        ("smooth_vs_plain_heart_1280", "default/heart/1280", "plain/heart/1280"),
        ("smooth_vs_plain_repaint_9_1280", "default/repaint_9_decart/1280",
         "repaint/9_decart/1280"),
        # A slider step redraws without a parse: against the same frame unchanged.
        ("param_step_vs_repaint_9_1280", "param/step_9/1280", "param/repaint_9/1280"),
    ]
    ms = [
        ("default_waves_1280", "default/waves/1280"),
        ("default_heart_1280", "default/heart/1280"),
        ("default_waves_3840", "default/waves/3840"),
        ("default_repaint_9_1280", "default/repaint_9_decart/1280"),
        ("plain_waves_1280", "plain/waves/1280"),
        ("plain_heart_1280", "plain/heart/1280"),
        ("plain_waves_3840", "plain/waves/3840"),
        ("repaint_9_decart_480", "repaint/9_decart/480"),
        ("repaint_9_decart_1280", "repaint/9_decart/1280"),
        ("implicit_circle_480", "implicit/circle/plot/480"),
        ("implicit_waves_480", "implicit/waves/plot/480"),
        ("implicit_heart_480", "implicit/heart/plot/480"),
        ("implicit_circle_1280", "implicit/circle/plot/1280"),
        ("implicit_waves_1280", "implicit/waves/plot/1280"),
        ("implicit_heart_1280", "implicit/heart/plot/1280"),
        ("implicit_circle_4000", "implicit/circle/plot/4000"),
        ("implicit_waves_1280_one_thread", "implicit/waves/plot_one/1280"),
        ("implicit_heart_1280_one_thread", "implicit/heart/plot_one/1280"),
        ("file_least_squares_150000", "file/least_squares/150000"),
        ("file_spline_cubic_150000", "file/spline_cubic/150000"),
        ("file_spline_linear_150000", "file/spline_linear/150000"),
    ]
    for name, ns in sorted(t.items()):
        if name.startswith("approx/"):
            ms.append(("approx_" + name.split("/")[1] + "_150000", name))
    for name in sorted(t):
        if name.startswith("typing/"):
            ms.append(("typing_" + "_".join(name.split("/")[1:]), name))
    reports = [ns for name, ns in t.items() if name.startswith("analysis/9_decart/")]
    print(f"path block {context.get('block_path', 'unknown')}")
    for name, ratio in ratios:
        if name == "block_vs_simd8_limit" and simd8_skipped:
            print(f"skipped {name}: {simd8_skipped}")
            continue
        print(f"ratio {name} {ratio.value():.2f}")
        worst, workload = ratio.worst()
        print(f"ratio {name}_worst {worst:.2f}")
        print(f"workload {name}_worst {workload}")
    for name, num, den in scenes:
        a, b = t.get(num), t.get(den)
        print(f"ratio {name} {a / b if a and b else NAN:.2f}")
    for name, key in ms:
        print(f"ms {name} {t.get(key, NAN) / 1e6:.2f}")
    print(f"ms analysis_report_slowest {max(reports) / 1e6 if reports else NAN:.2f}")
    # The resident set that 10,000 repaints and 1,000 dialog cycles added.
    print(f"mb soak_rss_growth {soak.get('rss_growth_mb', NAN):.2f}")
    for name, ratio in ratios:
        if name == "block_vs_simd8_limit" and simd8_skipped:
            continue
        if name == "implicit_tree_vs_block":
            lo, hi = (min(ratio.best), max(ratio.best)) if ratio.best else (NAN, NAN)
            print(f"spread {name} workloads {lo:.2f}..{hi:.2f}")
        else:
            print(f"spread {name} {ratio.spread()}")
    for name, num, den in scenes:
        a, b = slow.get(num), slow.get(den)
        if a and b:
            print(f"spread {name} slowest_repetitions {a / b:.2f}")
    for name, key in ms:
        if key in t:
            print(f"spread {name} slowest_repetition {slow.get(key, NAN) / 1e6:.2f}")


if __name__ == "__main__":
    main()
