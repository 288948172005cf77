#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes hard_regions.inc: mpmath references (60 digits) where double
arithmetic alone loses digits: the large-argument branch of Si and Ci, the
neighbourhoods of the real zeros of Psi, Ei, Ci and Chi, J and Y of real order
at large x, and 2F1 where its own series cancel.

Each row: function, region, four arguments, value (17 significant digits) and
scale. The test judges |got - value| against its region's bound times
max(|value|, scale); the scale is 0 (plain relative error) except for J and Y,
where it is a thousandth of the envelope sqrt(2/(pi x)), so that the few points
within 1e-3 of a zero are judged against a value of that size.

Run: python3 gen_hard_regions.py > hard_regions.inc
"""
import math
import random

import mpmath as mp

mp.mp.dps = 60
random.seed(20270104)
rows = []


def f17(x):
    return mp.nstr(mp.mpf(x), 17, min_fixed=1, max_fixed=0) if x != 0 else "0.0"


def add(fn, region, args, value, scale=0.0):
    value = mp.mpf(value)
    args = [float(a) for a in args] + [0.0] * (4 - len(args))
    rows.append((fn, region, args, value, scale))


def logu(lo, hi):
    return 10 ** random.uniform(math.log10(lo), math.log10(hi))


FN = {"Psi": mp.digamma, "Ei": mp.ei, "Ci": mp.ci, "Chi": mp.chi, "Si": mp.si}

# Si and Ci beyond the switch to their asymptotic form at 1e9, both signs of Si.
for _ in range(12):
    x = logu(1e9, 1e15)
    add("Si", "sicilarge", (x,), mp.si(x))
    add("Si", "sicilarge", (-x,), mp.si(-x))
    x = logu(1e9, 1e15)
    add("Ci", "sicilarge", (x,), mp.ci(x))
for x in [1e12, -1e12, 1.5e9, -1.5e9, 4e9]:
    add("Si", "sicilarge", (x,), mp.si(x))
for x in [1e12, 1.5e9, 4e9]:
    add("Ci", "sicilarge", (x,), mp.ci(x))

# The real zeros: Psi's positive one and those between its poles (near 0, -1,
# -9, -99, -999), the zeros of Ei and Chi, the first zeros of Ci and a few far out.
zeros = [("Psi", mp.findroot(mp.digamma, 1.46))]
for n in [0, 1, 2, 3, 4, 5, 9, 99, 999]:
    zeros.append(("Psi", mp.findroot(mp.digamma, (-n - 1 + mp.mpf("1e-9"), -n - mp.mpf("1e-9")),
                                     solver="anderson")))
zeros.append(("Ei", mp.findroot(mp.ei, 0.37)))
zeros.append(("Chi", mp.findroot(mp.chi, 0.52)))
for guess in [0.6165, 3.3842, 6.4270, 9.6415, 12.7859, 15.9283, 32 * mp.pi, 318 * mp.pi,
              100000 * mp.pi]:
    zeros.append(("Ci", mp.findroot(mp.ci, guess)))

for fn, z in zeros:
    f = FN[fn]
    # the double next to the zero, then points within 1e-6 of it and a little further
    add(fn, "zero", (z,), f(mp.mpf(float(z))))
    for _ in range(4):
        x = float(z + random.choice([1, -1]) * 10 ** random.uniform(-15, -6))
        add(fn, "zero", (x,), f(x))
    for _ in range(3):
        x = float(z + random.choice([1, -1]) * 10 ** random.uniform(-6, -1))
        add(fn, "nearzero", (x,), f(x))

# Away from the zeros: the ordinary plain relative accuracy.
for _ in range(10):
    x = random.uniform(-30, 60)
    if abs(x - round(x)) > 0.05:
        add("Psi", "elsewhere", (x,), mp.digamma(x))
    x = logu(1e-3, 0.3)  # Ei is defined for x > 0 only
    add("Ei", "elsewhere", (x,), mp.ei(x))
    x = random.uniform(0.45, 600)
    add("Ei", "elsewhere", (x,), mp.ei(x))
    x = random.uniform(0.55, 80)
    add("Chi", "elsewhere", (x,), mp.chi(x))
    x = logu(1e-3, 0.5)
    add("Chi", "elsewhere", (x,), mp.chi(x))
    x = logu(1e-3, 0.58)
    add("Ci", "elsewhere", (x,), mp.ci(x))
    x = logu(0.7, 1e9)
    add("Ci", "elsewhere", (x,), mp.ci(x))
    x = -logu(0.7, 1e9)
    add("Si", "elsewhere", (x,), mp.si(x))


# J and Y of real order for x from 1e3 to 1e5.
def env(x):
    return math.sqrt(2 / (math.pi * x)) * 1e-3


def jy(fn, v, x):
    if fn == "J":
        add("J", "jylarge", (v, x), mp.besselj(v, x), env(x))
    elif v == int(v):  # integer orders of Y are a routine of their own
        add("Yn", "jylarge", (v, x), mp.bessely(v, x), env(x))
    else:
        add("Y", "jylarge", (v, x), mp.bessely(v, x), env(x))


orders = [0, 1, 2, 0.5, 2.3, -3.7, 7, 17.25, -40.1, 45.00000000001, -12.9999999999]
for v in orders:
    for fn in ["J", "Y"]:
        for _ in range(3):
            jy(fn, v, random.uniform(1e3, 1e4))
        jy(fn, v, logu(1e4, 1e5))
        # next to a zero, where the value is a few thousandths of the envelope
        f = mp.besselj if fn == "J" else mp.bessely
        guess = mp.pi * (round(random.uniform(1e3, 1e4) / math.pi) + v / 2 + (0.75 if fn == "J" else 0.25))
        z = mp.findroot(lambda t: f(v, t), guess)
        jy(fn, v, float(z + random.choice([1, -1]) * random.uniform(1e-3, 3e-3)))
# Orders past 3.6 sqrt(x), integer ones among them, keep their own routines.
for v, x in [(130, 1000.5), (-200, 1200.25), (500, 1200), (1500, 1600.5), (2000, 1950),
             (700.5, 2500), (1001, 1003.75)]:
    jy("J", v, x)
    jy("Y", v, x)
for _ in range(10):
    v, x = random.uniform(-60, 60), random.uniform(1e3, 1e4)
    jy("J", v, x)
    jy("Y", v, x)


# 2F1 where its own series cancel: a polynomial at z near 1, large a and b of
# opposite signs, c - a - b next to an integer at z near 1.
def f21(a, b, c, z):
    with mp.workdps(120):
        return mp.hyp2f1(a, b, c, z)


for a, b, c, z in [(-100, 0.5, 1.5, 0.99), (-60, 0.5, 1.5, 0.995), (-200, 1.5, 2.5, 0.97),
                   (-150, 0.25, 1.75, 0.9),
                   # c - a - b next to an integer with c < 0, where the transformed
                   # series' estimate missed up to 4e-12
                   (-3.6537411068340333, -2.075070909725584, -5.728812016559598, 0.9999998018461835),
                   (-2.1297354060642935, -0.5662756985467308, -4.696011104610936, 0.99999998764615),
                   (-3.00809909109788, -2.525708736051886, -7.533807827149754, 0.984541237082912)]:
    add("F", "hypercancel", (a, b, c, z), f21(a, b, c, z))
for _ in range(10):
    a, b = random.uniform(-120, -20), random.uniform(20, 120)
    c, z = random.uniform(0.5, 40), random.uniform(-0.9, 0.9)
    add("F", "hypercancel", (a, b, c, z), f21(a, b, c, z))
for _ in range(12):
    a, b = random.uniform(-3, 3), random.uniform(-3, 3)
    m = random.randint(-2, 3)
    c = a + b + m + random.choice([1, -1]) * 10 ** random.uniform(-15, -8)
    z = 1 - 10 ** random.uniform(-6, -1)
    add("F", "hypercancel", (a, b, c, z), f21(a, b, c, float(z)))

print("// Written by gen_hard_regions.py: mpmath at 60 digits. Do not edit.")
for fn, region, args, value, scale in rows:
    a = ", ".join(repr(float(x)) for x in args)
    print('{"%s", "%s", {%s}, %s, %s},' % (fn, region, a, f17(value), repr(float(scale))))
