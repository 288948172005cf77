#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The benchmark summary reads a run's JSON as kalvora-bench writes it and reports
each ratio over several workloads with its worst workload, each single-scene ratio
without, and a line saying why a figure this CPU cannot measure is missing."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

SUMMARY = pathlib.Path(__file__).resolve().parents[2] / "bench" / "summary.py"


def pair(kind, expr, points, **counters):
    counters.setdefault("block", 100.0)
    return {"name": f"pair/{kind}/{expr}/{points}/iterations:1000/repeats:1",
            "run_name": f"pair/{kind}/{expr}/{points}/iterations:1000/repeats:1",
            "run_type": "iteration", "real_time": 1.0, "time_unit": "ns", **counters}


def frame(name, ms):
    return {"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "min",
            "real_time": ms, "time_unit": "ms"}


# The block path at 100 ns; the other methods set each workload's ratios.
RUN = [
    pair("arith", "x+y", 480, native_array=50.0, native_o3=20.0, native_same_bits=25.0,
         tree=2000.0, muparser_bulk=900.0, muparser_point=1500.0, same_bits_differ=0),
    pair("arith", "int_powers", 480, native_array=40.0, native_o3=10.0, native_same_bits=20.0,
         tree=3000.0, muparser_bulk=1300.0, muparser_point=2000.0, same_bits_differ=31),
    pair("arith", "horner", 480, native_array=50.0, native_o3=40.0, native_same_bits=50.0,
         tree=2500.0, muparser_bulk=1200.0, muparser_point=1400.0, same_bits_differ=0),
    pair("trig", "sin", 480, native_array=80.0, native_o3=80.0, native_same_bits=80.0,
         simd=50.0, simd8=40.0, tree=900.0, muparser_bulk=300.0, muparser_point=250.0),
    pair("trig", "ln", 480, native_array=40.0, native_o3=40.0, native_same_bits=40.0,
         simd=40.0, simd8=20.0, tree=800.0, muparser_bulk=150.0, muparser_point=200.0),
    frame("implicit/circle/tree", 40.0), frame("implicit/circle/block", 4.0),
    frame("implicit/waves/tree", 90.0), frame("implicit/waves/block", 10.0),
    frame("default/waves/1280/real_time", 150.0), frame("plain/waves/1280/real_time", 10.0),
    frame("default/heart/1280/real_time", 9.0), frame("plain/heart/1280/real_time", 6.0),
    frame("default/repaint_9_decart/1280", 3.0), frame("repaint/9_decart/1280", 2.0),
    frame("param/step_9/1280", 3.3), frame("param/repaint_9/1280", 3.0),
]


def summarize(benchmarks, context):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "results.json"
        path.write_text(json.dumps({"context": context, "benchmarks": benchmarks}))
        out = subprocess.run([sys.executable, str(SUMMARY), str(path)], check=True,
                             capture_output=True, text=True).stdout
    return out.splitlines()


def figures(lines):
    """{name: value} of the ratio, ms and mb lines; each must hold a number."""
    found = {}
    for line in lines:
        kind, _, rest = line.partition(" ")
        if kind in ("ratio", "ms", "mb"):
            name, value = rest.split(" ")
            found[name] = float(value)
    return found


class WorstWorkloads(unittest.TestCase):
    def setUp(self):
        self.lines = summarize(RUN, {"simd8_limit": "avx512f"})
        self.figures = figures(self.lines)

    def after(self, line):
        return self.lines[self.lines.index(line) + 1]

    def test_each_ratio_over_workloads_is_followed_by_its_worst_and_its_name(self):
        # (name, median, worst, workload): the worst is the largest where the block
        # path is the numerator, the smallest where it is the denominator.
        cases = [
            ("block_vs_native_arith", "2.00", "2.50", "arith/int_powers/480"),
            ("block_vs_native_o3_arith", "5.00", "10.00", "arith/int_powers/480"),
            ("block_vs_native_o3_same_bits", "4.00", "5.00", "arith/int_powers/480"),
            ("block_vs_native_trig", "1.88", "2.50", "trig/ln/480"),
            ("block_vs_simd_limit", "2.25", "2.50", "trig/ln/480"),
            ("block_vs_simd8_limit", "3.75", "5.00", "trig/ln/480"),
            ("muparser_best_vs_block", "9.00", "1.50", "trig/ln/480"),
            ("tree_vs_block", "20.00", "8.00", "trig/ln/480"),
            ("implicit_tree_vs_block", "9.50", "9.00", "implicit/waves"),
        ]
        for name, median, worst, workload in cases:
            with self.subTest(name=name):
                line = self.after(f"ratio {name} {median}")
                self.assertEqual(line, f"ratio {name}_worst {worst}")
                self.assertEqual(self.after(line), f"workload {name}_worst {workload}")

    def test_the_same_bits_ratio_covers_the_arithmetic_workloads_only(self):
        # With the trig workloads (block 100 over 80 and 40) the median would differ.
        self.assertEqual(self.figures["block_vs_native_o3_same_bits"], 4.0)

    def test_the_8_lane_limit_stands_beside_the_4_lane_one(self):
        names = [line.split(" ")[1] for line in self.lines if line.startswith("ratio ")]
        self.assertEqual(names[names.index("block_vs_simd_limit") + 2], "block_vs_simd8_limit")

    def test_single_scene_ratios_have_no_worst(self):
        for name, value in [("smooth_vs_plain_waves_1280", 15.0),
                            ("smooth_vs_plain_heart_1280", 1.5),
                            ("smooth_vs_plain_repaint_9_1280", 1.5),
                            ("param_step_vs_repaint_9_1280", 1.1)]:
            with self.subTest(name=name):
                self.assertEqual(self.figures[name], value)
                self.assertNotIn(name + "_worst", self.figures)

    def test_default_frames_are_reported_beside_the_plain_ones(self):
        self.assertEqual(self.figures["default_waves_1280"], 150.0)
        self.assertEqual(self.figures["plain_waves_1280"], 10.0)
        self.assertEqual(self.figures["repaint_9_decart_1280"], 2.0)

    def test_spread_lines_stay(self):
        self.assertIn("spread block_vs_native_arith workloads 2.00..2.50 median_batches +nan%",
                      self.lines)


class MissingLimit(unittest.TestCase):
    def test_a_cpu_without_avx512f_gets_a_line_saying_so(self):
        run = [{k: v for k, v in b.items() if k != "simd8"} for b in RUN]
        lines = summarize(run, {"simd8_limit": "none", "block_path": "avx2"})
        self.assertIn("skipped block_vs_simd8_limit: the CPU lacks AVX-512F", lines)
        self.assertIn("path block avx2", lines)
        self.assertNotIn("block_vs_simd8_limit", figures(lines))
        self.assertNotIn("block_vs_simd8_limit_worst", figures(lines))


if __name__ == "__main__":
    unittest.main()
