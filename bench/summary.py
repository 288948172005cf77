#!/usr/bin/env python3
"""Ratios and times of one kalvora-bench run, from its JSON output. The y = f(x)
ratios come from the pair/ benchmarks, which run all methods in turn (each method's
fastest batch), or from the separate fx/ ones when a run has no pairs; the other
figures from CPU time of the fastest repetition (or the median where the run has no
minimum). Each ratio is the median over the workloads it covers."""
import json
import statistics
import sys

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


METHODS = ("native_scalar", "native_array", "tree", "block", "muparser")


def load(path):
    with open(path) as f:
        data = json.load(f)
    times, rank, pairs = {}, {}, {}
    for b in data["benchmarks"]:
        parts = b["run_name"].split("/")
        if parts[0] == "pair" and len(parts) >= 4 and all(m in b for m in METHODS):
            pairs[(parts[1], parts[2], parts[3])] = {m: b[m] for m in METHODS}
            continue
        # A single run is its own figure; of the aggregates the minimum wins.
        order = {"min": 3, "median": 2}.get(b.get("aggregate_name"), 0)
        if b.get("run_type") != "aggregate":
            order = 1
        name = b["run_name"]
        if order and order >= rank.get(name, 0):
            rank[name] = order
            times[name] = b["cpu_time"] * SCALE[b["time_unit"]]
    return times, pairs


def median_ratio(pairs):
    return statistics.median(pairs) if pairs else float("nan")


def main():
    t, fx = load(sys.argv[1])  # fx: (kind, expr, points) -> {method: ns}
    if not fx:
        for name, ns in t.items():
            parts = name.split("/")
            if parts[0] == "fx" and len(parts) == 5:
                fx.setdefault((parts[1], parts[2], parts[4]), {})[parts[3]] = ns
    rows = sorted(fx.items())
    print(f"{'workload':<32}{'block/native':>14}{'muparser/block':>16}{'tree/block':>12}")
    ratios = {"arith": [], "trig": [], "mu": [], "tree": []}
    for (kind, expr, points), m in rows:
        if not all(k in m for k in ("block", "native_array", "muparser", "tree")):
            continue
        b = m["block"]
        r = (m["block"] / m["native_array"], m["muparser"] / b, m["tree"] / b)
        ratios[kind].append(r[0])
        ratios["mu"].append(r[1])
        ratios["tree"].append(r[2])
        print(f"{kind + '/' + expr + '/' + points:<32}{r[0]:>14.2f}{r[1]:>16.2f}{r[2]:>12.2f}")
    implicit = {}
    for name, ns in t.items():
        parts = name.split("/")
        if parts[0] == "implicit" and len(parts) == 3:
            implicit.setdefault(parts[1], {})[parts[2]] = ns
    scan = [m["tree"] / m["block"] for m in implicit.values() if "tree" in m and "block" in m]
    plots = [m["plot"] / 1e6 for m in implicit.values() if "plot" in m]
    repaint = t.get("repaint/9_decart", float("nan") * 1e6) / 1e6
    reports = [ns / 1e6 for name, ns in t.items() if name.startswith("analysis/9_decart/")]
    print(f"ratio block_vs_native_arith {median_ratio(ratios['arith']):.2f}")
    print(f"ratio block_vs_native_trig {median_ratio(ratios['trig']):.2f}")
    print(f"ratio muparser_vs_block {median_ratio(ratios['mu']):.2f}")
    print(f"ratio tree_vs_block {median_ratio(ratios['tree']):.2f}")
    print(f"ratio implicit_tree_vs_block {median_ratio(scan):.2f}")
    print(f"ms repaint_9_decart {repaint:.2f}")
    print(f"ms implicit_frame {median_ratio(plots):.2f}")
    print(f"ms analysis_report_slowest {max(reports) if reports else float('nan'):.2f}")


if __name__ == "__main__":
    main()
