#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Wide sweep of the special built-ins against mpmath, through kalvora-calc.

Every point is sent to `kalvora-calc --raw` as the user types it and judged:
  ok       within tolerance of the truth (1e-12 relative, 1e-10 in the hard
           regions: orders above 1000, |x| above 1e4, next to a zero), measured
           against the local scale where the function oscillates;
  flagged  failed with an error kind where the truth is not a double (overflow,
           a pole, a complex value) or the argument is outside the built-in's
           screened domain;
  refused  failed although the truth is an ordinary double;
  WRONG    a value (error kind 0) that is not within tolerance, or NaN or inf.

Run: python3 sweep.py CALC [--points N] [--seed S] [--only NAME,...]
Prints one line per function and region, then every WRONG point.
"""
import argparse
import math
import random
import subprocess
import sys
from collections import defaultdict
from decimal import Decimal
from multiprocessing import Pool

import mpmath as mp

DBL_MAX = 1.7976931348623157e308
DENORM = 2.2250738585072014e-308


def lit(x):
    """A decimal literal the calculator reads back to the same double."""
    x = float(x)
    if x == 0:
        return "0"
    text = format(Decimal(repr(abs(x))), "f")
    return text if x > 0 else "(0-%s)" % text


def logu(lo, hi):
    return 10 ** random.uniform(math.log10(lo), math.log10(hi))


def xs_wide(neg=True):
    """x from 1e-300 to 1e5, both signs when asked."""
    r = random.random()
    if r < 0.45:
        x = logu(1e-300, 1e5)
    elif r < 0.8:
        x = logu(0.01, 1e3)
    else:
        x = random.uniform(0, 40)
    if neg and random.random() < 0.4:
        x = -x
    return x


def order():
    """Orders -500 to 3000, with integers, half-integers and their neighbours."""
    r = random.random()
    if r < 0.3:
        v = random.uniform(-500, 3000)
    elif r < 0.55:
        v = random.uniform(-10, 40)
    else:
        base = random.choice([random.randint(-30, 60), random.randint(-500, 3000)])
        kind = random.random()
        if kind < 0.3:
            v = base
        elif kind < 0.55:
            v = base + 0.5
        else:
            half = 0.5 if random.random() < 0.3 else 0
            v = base + half + random.choice([1, -1]) * 10 ** random.uniform(-15, -1)
    return v


def envelope_bessel(v, x):
    """Local scale of J and Y: the envelope where they oscillate."""
    x = abs(x)
    av = abs(v)
    if x <= 0:
        return 0.0
    w = x * x - av * av
    cap = 0.7 * av ** (-1 / 3) if av > 1 else 1.0
    if w <= 0:
        return cap if x > av - 2 * max(av, 1) ** (1 / 3) else 0.0
    return min(math.sqrt(2 / math.pi) / w ** 0.25, cap) if av > 1 else math.sqrt(2 / (math.pi * x))


def besselk(v, x):
    """K_v(x); where mpmath's series give up, K_v(x) = int_0^inf e^(-x cosh t) cosh(v t) dt
    around the peak of its integrand."""
    if abs(v) < 50:
        try:
            return mp.besselk(v, x)
        except Exception:
            pass
    # mpmath's own K gives wrong values for large orders (K(476.9, 427.2) < 0)
    v, x = abs(mp.mpf(v)), mp.mpf(x)
    tp = mp.asinh(v / x)
    peak = -x * mp.cosh(tp) + v * tp
    f = lambda t: mp.exp(-x * mp.cosh(t) + v * t - peak) * (1 + mp.exp(-2 * v * t)) / 2
    # the exponent falls by more than 120 within a few widths of the peak
    width = 1 / mp.sqrt(x * mp.cosh(tp))
    pts = [max(mp.mpf(0), tp - k * width) for k in (60, 30, 15, 8, 4, 2, 1)]
    pts += [tp] + [tp + k * width for k in (1, 2, 4, 8, 15, 30, 60)]
    pts = sorted(set(pts))
    return mp.quad(f, pts) * mp.exp(peak)


def dawson(x):
    x = mp.mpf(x)
    return mp.sqrt(mp.pi) / 2 * mp.exp(-x * x) * mp.erfi(x)


# name: (arity, expression template, truth, point generator, scale)
# The truth returns an mpf, or None where the value is not real; the scale is
# the local size an error is measured against (0: the value itself).
def gen_points(n):
    pts = []

    def add(fn, args, region):
        pts.append((fn, tuple(float(a) for a in args), region))

    for _ in range(n):
        x = xs_wide()
        add("Gamma", [x if abs(x) < 300 else x / 1000], "wide")
        add("Gamma", [random.uniform(-180, 180)], "moderate")
        for fn in ["Si", "Ci", "Shi", "Chi", "DawsonF", "erf", "Sf", "Cf"]:
            add(fn, [xs_wide()], "wide")
        add("Psi", [xs_wide()], "wide")
        add("Psi", [random.uniform(-60, 60)], "moderate")
        add("Ei", [xs_wide(False)], "wide")
        add("Ei", [random.uniform(0, 720)], "large")
        add("Shi", [random.uniform(20, 720) * random.choice([1, -1])], "large")
        add("Chi", [random.uniform(20, 720)], "large")
        add("Li", [1 + logu(1e-10, 1e5)], "wide")
        for fn in ["Ai", "Bi"]:
            add(fn, [xs_wide()], "wide")
            add(fn, [random.uniform(-200, 110)], "moderate")
        add("Beta", [random.uniform(-50, 200), random.uniform(0.01, 200)], "wide")
        add("J", [order(), xs_wide()], "wide")
        add("Y", [order(), xs_wide(False)], "wide")
        add("Y", [order(), xs_wide()], "negx")
        add("K", [abs(order()), xs_wide(False)], "wide")
        add("I", [abs(order()), xs_wide(False)], "wide")
        v, x = random.uniform(-40, 40), logu(1e-300, 1)
        for fn in ("J", "Y"):
            add(fn, [v, x], "tiny")
        for fn in ("I", "K"):
            add(fn, [abs(v), x], "tiny")
        v, x = random.uniform(0, 1000), random.uniform(600, 1600)
        add("K", [v, x], "largex")
        add("I", [v, x], "largex")
        v = random.uniform(500, 1000)
        add("J", [v, v * random.uniform(0.5, 3)], "turning")
        add("Y", [v, v * random.uniform(0.5, 3)], "turning")
        v, x = random.uniform(20, 300), logu(0.1, 2000)
        add("I", [v, x], "mid")
        add("K", [v, x], "mid")
        add("J", [v, x], "mid")
        add("Y", [v, x], "mid")
        v = random.uniform(0, 40)
        add("J", [v, random.uniform(0, 60)], "small")
        add("Y", [v, random.uniform(0, 60)], "small")
        add("K", [v, random.uniform(0, 60)], "small")
        add("I", [v, random.uniform(0, 60)], "small")
        a, b = random.uniform(-50, 50), random.uniform(-50, 50)
        c = random.uniform(-50, 50)
        if random.random() < 0.2:
            a = float(random.randint(-20, 5))
        if random.random() < 0.15:
            c = random.randint(-20, 0) + random.choice([0.5, 0.25, -0.25])
        x = random.uniform(-1, 1) if random.random() < 0.7 else random.choice([1, -1]) * (1 - logu(1e-12, 0.1))
        add("Hyper", [a, b, c, x], "wide")
        add("Hyper", [random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(-5, 5),
                      random.uniform(-1, 1)], "small")
        nn = random.choice([random.randint(0, 40), random.randint(0, 3000)])
        add("Hi", [nn, xs_wide() if random.random() < 0.5 else random.uniform(-80, 80)], "wide")
        add("Lag", [nn, xs_wide(False) if random.random() < 0.5 else random.uniform(-50, 500)], "wide")
        add("Leg", [max(nn, 1), random.uniform(-1, 1)], "wide")
        add("Cheb", [random.choice([1, 2]), nn, random.uniform(-1, 1)], "wide")
    return pts


def named_points():
    """The examples of the issue, as named rows."""
    rows = [("K", (1.5, 1)), ("K", (2.5, 1)), ("I", (170.7, 300)), ("I", (300, 200)),
            ("Y", (0.3 / 0.1, 2)), ("Hyper", (1, 256, -1.5, -0.5)), ("Hyper", (-2.5, -1, -2, -0.9)),
            ("Bi", (25.78,)), ("Shi", (88.1,)), ("Chi", (100,)), ("Ai", (30,)), ("Sf", (36975,)),
            ("Y", (1, -1)), ("Y", (2, 0)), ("Gamma", (1000,)), ("Hi", (335, 0)), ("Hi", (1140, 1.21)),
            ("I", (84, 301.75)), ("K", (32, 10)), ("K", (0, 9.546))]
    return [(fn, tuple(float(a) for a in args), "issue") for fn, args in rows]


def truth(fn, a):
    """(value or None, scale, hard). None: not a real number or not finite."""
    x = a[-1]
    hard = False
    scale = 0.0
    try:
        if fn == "Gamma":
            if x <= 0 and x == math.floor(x):
                return None, 0, False
            return mp.gamma(x), 0, False
        if fn == "Si":
            return mp.si(x), 0, abs(x) > 1e4
        if fn == "Ci":
            # Ci and Chi of negative x are complex: the built-ins give the real part
            if x == 0:
                return None, 0, False
            return mp.ci(abs(x)), 1 / abs(x), abs(x) > 1e4
        if fn == "Shi":
            return mp.shi(x), 0, False
        if fn == "Chi":
            if x == 0:
                return None, 0, False
            return mp.chi(abs(x)), 0, False
        if fn == "Psi":
            if x <= 0 and x == math.floor(x):
                return None, 0, False
            # next to the poles and zeros of the negative axis psi is measured against its
            # scale there, which the reflection's pi cot(pi x) sets
            sc = abs(mp.pi / mp.tan(mp.pi * x)) if x < 0 else 0
            return mp.digamma(x), float(min(sc, 1e300)), abs(x) > 1e4
        if fn == "DawsonF":
            return dawson(x), 0, False
        if fn == "erf":
            return mp.erf(x), 0, False
        if fn == "Ei":
            if x <= 0:
                return None, 0, False
            return mp.ei(x), 0, False
        if fn == "Li":
            if x <= 1:
                return None, 0, False
            return mp.li(x), 0, False
        if fn in ("Sf", "Cf"):
            v = mp.fresnels(x) if fn == "Sf" else mp.fresnelc(x)
            return v, 0, abs(x) > 1e4
        if fn in ("Ai", "Bi"):
            v = mp.airyai(x) if fn == "Ai" else mp.airybi(x)
            sc = float(abs(x) ** -0.25 / math.sqrt(math.pi)) if x < -1 else 0
            return v, sc, abs(x) > 1e4
        if fn == "Beta":
            p, q = a
            if q <= 0:
                return None, 0, False
            for t in (p, q, p + q):
                if t <= 0 and t == math.floor(t):
                    # a pole of a Gamma factor: finite only when cancelled
                    if not (p + q <= 0 and p + q == math.floor(p + q)) or (t != p + q):
                        return None, 0, False
            return mp.beta(p, q), 0, False
        v = a[0]
        if fn == "J":
            if x < 0 and v != math.floor(v):
                return None, 0, False
            return mp.besselj(v, x), envelope_bessel(v, x), abs(v) > 1000 or abs(x) > 1e4
        if fn == "Y":
            if x < 0 or (x == 0):
                return None, 0, False
            return mp.bessely(v, x), envelope_bessel(v, x), abs(v) > 1000 or abs(x) > 1e4
        if fn == "K":
            if v < 0 or x <= 0:
                return None, 0, False
            return besselk(v, x), 0, abs(v) > 1000 or abs(x) > 1e4
        if fn == "I":
            if v < 0 or x <= 0:
                return None, 0, False
            return mp.besseli(v, x, maxterms=10**6), 0, abs(v) > 1000 or abs(x) > 1e4
        if fn == "Hyper":
            aa, bb, cc, xx = a
            if not (-1 < xx < 1):
                return None, 0, False
            ia = aa <= 0 and aa == math.floor(aa)
            ib = bb <= 0 and bb == math.floor(bb)
            if cc <= 0 and cc == math.floor(cc):
                if not ((ia and aa > cc) or (ib and bb > cc)):
                    return None, 0, False
                # the terminating polynomial
                n = int(-aa) if ia and (not ib or aa > bb) else int(-bb)
                s = mp.mpf(0)
                t = mp.mpf(1)
                for k in range(n + 1):
                    s += t
                    t = t * (aa + k) * (bb + k) / ((cc + k) * (k + 1)) * xx
                return s, 0, False
            return mp.hyp2f1(aa, bb, cc, xx), 0, False
        n = int(a[0]) if fn != "Cheb" else int(a[1])
        if fn == "Hi":
            val = mp.hermite(n, x)
            env = mp.exp(x * x / 2) * mp.sqrt(mp.mpf(2) ** n * mp.factorial(n)) * (2 / (mp.pi * max(n, 1))) ** 0.25
            if x * x < 2 * n + 1:
                env /= (1 - x * x / (2 * n + 1)) ** 0.25
            return val, float(min(env, 1e308)) if x * x < 2 * n + 1 else 0, n > 1000 or abs(x) > 1e4
        if fn == "Lag":
            val = mp.laguerre(n, 0, x)
            env = 0
            if 0 < x < 4 * n + 2:
                env = mp.exp(x / 2) / mp.sqrt(mp.pi * mp.sqrt(x * (n + 0.5))) / (1 - x / (4 * n + 2)) ** 0.25
                env = float(min(env, 1e308))
            return val, env, n > 1000 or abs(x) > 1e4
        if fn == "Leg":
            th = math.acos(x)
            env = min(1.0, math.sqrt(2 / (math.pi * n * max(math.sin(th), 1e-300))))
            return mp.legendre(n, x), env, n > 1000
        if fn == "Cheb":
            k = int(a[0])
            if k == 1:
                return mp.chebyt(n, x), 1.0, n > 1000
            th = math.acos(x)
            return mp.chebyu(n, x), min(n + 1, 1 / max(math.sin(th), 1e-300)), n > 1000
    except (ValueError, ZeroDivisionError, OverflowError):
        # mpmath could not settle the value (hypsum's "failed to converge")
        return None, "unsure", False
    raise KeyError(fn)


def expression(fn, args):
    return "%s(%s)" % (fn, ",".join(lit(t) for t in args))


def stable_truth(fn, args):
    """The truth at 40 digits, checked at 60 and, where they differ, at 160 and 640;
    a point mpmath cannot settle counts as unsure."""
    try:
        return settled_truth(fn, args)
    except Exception:  # mpmath's NoConvergence and the like
        return None, "unsure", False


def settled_truth(fn, args):
    mp.mp.dps = 40
    first = truth(fn, args)
    if first[1] == "unsure":
        return first
    if fn not in ("J", "Y", "K", "I", "Hyper") or first[0] is None:
        return first
    for dps in (60, 160, 640):
        mp.mp.dps = dps
        again = truth(fn, args)
        if again[0] is None or again[1] == "unsure":
            return again
        a, b = first[0], again[0]
        if a == b or abs(a - b) <= mp.mpf(10) ** -25 * max(abs(a), abs(b), mp.mpf(first[1])):
            return again
        first = again
    return None, "unsure", False


def judge(item):
    fn, args, region = item
    val, scale, hard = stable_truth(fn, args)
    if scale == "unsure":
        return fn, args, region, "unsure", 0, hard
    if val is not None:
        if isinstance(val, mp.mpc):
            if abs(val.imag) > 1e-30 * max(abs(val.real), 1):
                val = None
            else:
                val = val.real
    if val is not None and not mp.isfinite(val):
        val = None
    return fn, args, region, (None if val is None else mp.mpf(val)), scale, hard


def classify(row, got):
    fn, args, region, val, scale, hard = row
    value, kind, raised = got
    if isinstance(val, str):
        return "unsure", None
    tol = 1e-10 if hard else 1e-12
    if kind != 0:
        if val is None or abs(val) > DBL_MAX:
            return "flagged", None
        if raised == "-":
            return "domain", None
        return "refused", raised
    if math.isnan(value) or math.isinf(value):
        return "WRONG", "nan/inf"
    if val is None:
        return "WRONG", "value where none is real"
    if abs(val) > DBL_MAX:
        return "WRONG", "overflow as a value"
    s = max(abs(val), mp.mpf(scale))
    err = abs(mp.mpf(value) - val)
    if err <= DENORM and not err <= tol * s:
        return "ok", 0.0
    if err <= tol * s:
        return "ok", float(err / s) if s else 0.0
    return "WRONG", float(err / s) if s else float("inf")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("calc")
    ap.add_argument("--points", type=int, default=200)
    ap.add_argument("--seed", type=int, default=17)
    ap.add_argument("--only", default="")
    ap.add_argument("--jobs", type=int, default=4)
    opt = ap.parse_args()
    random.seed(opt.seed)
    pts = named_points() + gen_points(opt.points)
    if opt.only:
        keep = set(opt.only.split(","))
        pts = [p for p in pts if p[0] in keep]
    exprs = [expression(fn, args) for fn, args, _ in pts]
    out = subprocess.run([opt.calc, "--raw"], input="\n".join(exprs) + "\n", capture_output=True,
                         text=True).stdout.splitlines()
    assert len(out) == len(exprs), (len(out), len(exprs))
    got = []
    for line in out:
        f = line.split("\t")
        got.append((float(f[3]) if f[3] != "nan" else math.nan, int(f[4]), f[6]))
    with Pool(opt.jobs) as pool:
        rows = pool.map(judge, pts, chunksize=8)
    table = defaultdict(lambda: defaultdict(int))
    worst = defaultdict(float)
    bad = []
    refusals = defaultdict(int)
    samples = []
    for row, g, e in zip(rows, got, exprs):
        verdict, info = classify(row, g)
        key = (row[0], row[2])
        table[key][verdict] += 1
        if verdict == "ok":
            worst[key] = max(worst[key], info)
        elif verdict == "WRONG":
            bad.append(("%s%r" % (row[0], row[1]), g, row[3], info))
        elif verdict == "refused":
            refusals[(row[0], info)] += 1
            if refusals[(row[0], info)] <= 3:
                samples.append("  %s%r: %s (truth %s)" % (row[0], row[1], info, mp.nstr(row[3], 8)))
    print("%-8s %-9s %6s %6s %7s %7s %6s %6s %9s" % ("function", "region", "points", "ok", "flagged",
                                                      "refused", "WRONG", "unsure", "worst ok"))
    for key in sorted(table):
        t = table[key]
        n = sum(t.values())
        print("%-8s %-9s %6d %6d %7d %7d %6d %6d %9.1e" % (key[0], key[1], n, t["ok"],
                                                           t["flagged"] + t["domain"], t["refused"],
                                                           t["WRONG"], t["unsure"], worst[key]))
    if refusals:
        print("\nrefusals of ordinary values:")
        for (fn, msg), n in sorted(refusals.items()):
            print("  %-8s %4d  %s" % (fn, n, msg))
        print("\n".join(samples))
    if bad:
        print("\nWRONG:")
        for e, g, val, info in bad:
            print("  %s -> %r (kind %d) truth %s  [%s]" % (e, g[0], g[1],
                                                           mp.nstr(val, 17) if val is not None else None, info))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
