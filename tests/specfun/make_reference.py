#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes reference.inc: reference values of the real-order Bessel and the
hypergeometric functions, computed with mpmath at 50 digits.

Each row: function, region, four arguments, value (17 significant digits) and
scale. The test compares |got - value| with its region's tolerance times
max(|value|, scale); scale is the envelope sqrt(2/(pi x)) where J and Y
oscillate, so that points near a zero are judged absolutely.

Run: python3 make_reference.py > reference.inc
"""
import math
import random

import mpmath as mp

mp.mp.dps = 50
random.seed(20240611)
rows = []


def f17(x):
    return mp.nstr(mp.mpf(x), 17, min_fixed=1, max_fixed=0) if x != 0 else "0.0"


def add(fn, region, args, value, scale=0.0):
    value = mp.mpf(value)
    if value != 0 and not (mp.mpf("1e-300") < abs(value) < mp.mpf("1e300")):
        return
    args = list(args) + [0.0] * (4 - len(args))
    rows.append((fn, region, args, value, scale))


def besselk(v, x):
    # Orders next to an integer defeat mpmath's series; the integral
    # K_v(x) = int_0^inf e^(-x cosh t) cosh(v t) dt does not mind them.
    try:
        return mp.besselk(v, x)
    except ValueError:
        top = mp.acosh((400 + 40 * v) / x + 1) + 1  # the integrand is below e^-400 beyond
        return mp.quad(lambda t: mp.exp(-x * mp.cosh(t)) * mp.cosh(v * t), mp.linspace(0, top, 9))


def env(v, x):
    return math.sqrt(2 / (math.pi * x)) if x > abs(v) else 0.0


def j(region, v, x):
    add("J", region, (v, x), mp.besselj(v, x), env(v, x))


def y(region, v, x):
    add("Y", region, (v, x), mp.bessely(v, x), env(v, x))


# J: series, recurrence and Hankel regions of small orders, negative orders,
# integer orders at negative x, large x, large orders and their transition.
for v, x in [(0.5, 1), (-0.5, 1), (2.5, 3), (1, -2), (-1, 2), (0, 7.5), (3, -4.5),
             (-4, -3.25), (0.5, 1e-17), (-0.5, 1e-17), (45, 1e-17)]:
    j("exact", v, x)
for _ in range(14):
    j("small", random.uniform(0, 30), random.uniform(0, 6))
for _ in range(14):
    j("recur", random.uniform(0, 30), random.uniform(6, 30))
for _ in range(14):
    j("negative", random.uniform(-30, 0), random.uniform(0, 30))
for _ in range(10):
    j("negative", random.uniform(-499, -30), random.uniform(1, 250))
for _ in range(10):
    j("hankel", random.uniform(0, 100), random.uniform(30, 400))
for _ in range(8):
    j("largex", random.uniform(0, 500), random.uniform(1000, 20000))
for _ in range(10):
    j("moderate", random.uniform(30, 499), random.uniform(1, 600))
for _ in range(10):
    j("uniform", random.uniform(500, 3000), random.uniform(1, 4000))
for _ in range(6):
    v = random.uniform(500, 3000)
    j("transition", v, v + random.uniform(-3, 3) * v ** (1 / 3))
for _ in range(6):
    v = random.uniform(500, 3000)
    j("uniform", v, random.uniform(0.3, 0.9) * v)  # where Ai underflows

# Y of non-integer order, from J.
y("exact", 0.5, 1)
for _ in range(10):
    y("y", random.uniform(0.01, 20) + 0.013, random.uniform(0.5, 40))

# I: closed forms, the series, the large-x expansions, integer orders at negative x.
for v, x in [(0.5, 1), (1.5, 2), (-0.5, 2.5), (2, -3), (-3, 2), (0, 0.0), (1, 0.0)]:
    add("I", "exact", (v, x), mp.besseli(v, x))
for _ in range(14):
    v, x = random.uniform(0, 30), 10 ** random.uniform(-3, 2.4)
    add("I", "i", (v, x), mp.besseli(v, x))
for _ in range(8):
    v, x = random.uniform(0, 30), random.uniform(250, 690)
    add("I", "ilarge", (v, x), mp.besseli(v, x))

# K of non-integer order: the sweep over 0 < v < 30, 0 < x < 700, the region of
# the classic formula, orders next to integers and large orders.
add("K", "k", (0.5, 20), besselk(0.5, 20))
for _ in range(40):
    v, x = random.uniform(0, 30), 10 ** random.uniform(-5, math.log10(700))
    add("K", "k", (v, x), besselk(v, x))
for x in [5, 10, 15, 18, 25, 50, 100, 300, 650]:
    v = random.uniform(0, 30)
    add("K", "k", (v, x), besselk(v, x))
for _ in range(10):
    v, x = random.uniform(0, 30), random.uniform(0, 2)
    add("K", "k", (v, x), besselk(v, x))
for _ in range(8):
    v = random.randint(0, 29) + random.choice([1, -1]) * 10 ** random.uniform(-9, -1.5)
    x = 10 ** random.uniform(-4, 2)
    add("K", "k", (abs(v), x), besselk(abs(v), x))
for v, x in [(1000.5, 500), (2500.25, 3000), (1500.75, 10)]:
    add("K", "k", (v, x), besselk(v, x))

# 1F1: series, Kummer's branch, asymptotic expansion for large |x|.
for a, b, x in [(1, 2, 1), (2, 2, 3.5), (-3, 2.5, 4), (0.5, 1.5, -2)]:
    add("M", "m", (a, b, x), mp.hyp1f1(a, b, x))
for _ in range(8):
    a, b, x = random.uniform(-3, 5), random.uniform(0.5, 10), random.uniform(-3, 20)
    add("M", "m", (a, b, x), mp.hyp1f1(a, b, x))
for _ in range(8):
    a, b = random.uniform(0, 5), random.uniform(0.5, 10)
    x = random.choice([1, -1]) * random.uniform(50, 300)
    add("M", "m", (a, b, x), mp.hyp1f1(a, b, x))

# 2F1: closed forms, series, x near 1 (plain, 15.3.6 and the psi expansion),
# x < -0.5, polynomials, c - a or c - b a non-positive integer, recurrence on c.
fixed = [(1, 1, 2, 0.5), (1, 1, 2, -0.9), (1, 1, 2, 0.95), (2, 3, 3, 0.5), (-2, 1, 1, 0.3),
         (-2, 2, 1, 0.95), (-3, 1.5, 2.5, -0.7), (1.5, 2, 0.5, 0.3), (0.5, 1.25, 1.75, 0.999),
         (1, 2, 4, 0.97), (1.5, 2.5, 0.7, 0.95), (2.2, 1.9, 0.6, 0.93), (3, 1.5, 1, 0.5),
         (1.5, 1.5, 3, 0.9999999999999),
         # the series at x cancels, so the recurrence on c lifts c - a - b
         (6.95341, 5.84775, 0.762222, -0.399109), (3.60988, 7.28065, -0.77317, -0.334236)]
for a, b, c, x in fixed:
    add("F", "f", (a, b, c, x), mp.hyp2f1(a, b, c, x))
for _ in range(10):
    a, b, c = random.uniform(-3, 3), random.uniform(-3, 3), random.uniform(0.5, 5)
    x = random.uniform(-0.5, 0.9)
    add("F", "f", (a, b, c, x), mp.hyp2f1(a, b, c, x))
for _ in range(6):
    a, b, c = random.uniform(-3, 3), random.uniform(-3, 3), random.uniform(0.5, 5)
    x = random.uniform(-0.999, -0.5)
    add("F", "f", (a, b, c, x), mp.hyp2f1(a, b, c, x))
for _ in range(6):
    a, b, c = random.uniform(0, 3), random.uniform(0, 3), random.uniform(0.5, 5)
    x = random.uniform(0.9, 0.999)
    add("F", "f", (a, b, c, x), mp.hyp2f1(a, b, c, x))
for d in [-3, -2, -1, 0, 1, 2, 3]:
    a, b = random.uniform(0, 3), random.uniform(0, 3)
    x = random.uniform(0.9, 0.999)
    add("F", "f", (a, b, a + b + d, x), mp.hyp2f1(a, b, a + b + d, x))

# The examples of issue 17, each once wrong or refused, as named rows.
add("K", "issue", (1.5, 1), besselk(1.5, 1))
add("K", "issue", (2.5, 1), besselk(2.5, 1))
add("I", "issue", (-1.5, 1), mp.besseli(-1.5, 1))
add("I", "issue", (170.7, 300), mp.besseli(170.7, 300))
add("I", "issue", (300, 200), mp.besseli(300, 200))
add("I", "issue", (84, 301.75), mp.besseli(84, 301.75))
add("Y", "issue", (0.3 / 0.1, 2), mp.bessely(0.3 / 0.1, 2), env(0.3 / 0.1, 2))
add("Y", "issue", (-12.5, 0.3265948516578913), mp.bessely(-12.5, 0.3265948516578913))
add("F", "issue", (1, 256, -1.5, -0.5), mp.hyp2f1(1, 256, -1.5, -0.5))
add("F", "issue", (-2.5, -1, -2, -0.9), 2.125)  # the polynomial 1 - 1.25 x
add("F", "issue", (-15.035352662250965, 14.50872087823474, 19.293676964062286, 0.4364249032088907),
    mp.hyp2f1(-15.035352662250965, 14.50872087823474, 19.293676964062286, 0.4364249032088907))
add("Kn", "issue", (32, 10), mp.besselk(32, 10))
add("Kn", "issue", (0, 9.546), mp.besselk(0, 9.546))
add("Bi", "issue", (25.78,), mp.airybi(25.78))
add("Ai", "issue", (30,), mp.airyai(30))
add("Ai", "issue", (-1692.0605279078504,), mp.airyai(-1692.0605279078504), 1 / math.sqrt(math.pi) * 1692.06 ** -0.25)
add("Shi", "issue", (88.1,), mp.shi(88.1))
add("Chi", "issue", (100,), mp.chi(100))
add("Sf", "issue", (36975,), mp.fresnels(36975))
add("Sf", "issue", (64337.45414459811,), mp.fresnels(64337.45414459811))
add("Hi", "issue", (335, 0), 0)
add("Lag", "issue", (962, 2.3125596838173091e-07), mp.laguerre(962, 0, mp.mpf(2.3125596838173091e-07)))
add("Daw", "issue", (917.5448737779834,), mp.sqrt(mp.pi) / 2 * mp.exp(-mp.mpf(917.5448737779834) ** 2) * mp.erfi(mp.mpf(917.5448737779834)))

# Regions the issue names: K next to half-integers for x <= 2, I above order
# 170.62, Y next to integer orders, J of negative orders next to integers and
# far from zero, 2F1 with a negative non-integer c.
for _ in range(8):
    v = random.randint(1, 20) + 0.5 + random.choice([1, -1]) * 10 ** random.uniform(-12, -2)
    x = random.uniform(0.01, 2)
    add("K", "khalf", (v, x), besselk(v, x))
for _ in range(8):
    v, x = random.uniform(170, 3000), 10 ** random.uniform(-1, 3.5)
    add("I", "ilarge", (v, x), mp.besseli(v, x))
for _ in range(10):
    v = random.randint(-40, 40) + random.choice([1, -1]) * 10 ** random.uniform(-14, -1.2)
    x = 10 ** random.uniform(-2, 3)
    mp.mp.dps = 80
    add("Y", "ynear", (v, x), mp.bessely(v, x), env(v, x))
    add("J", "negative", (-abs(v), x), mp.besselj(-abs(v), x), env(v, x))
    mp.mp.dps = 50
for _ in range(6):
    v, x = random.uniform(-3000, -500), random.uniform(100, 5000)
    mp.mp.dps = 80
    add("J", "jfar", (v, x), mp.besselj(v, x), env(v, x))
    mp.mp.dps = 50
for _ in range(8):
    a, b = random.uniform(-20, 50), random.uniform(-20, 50)
    c = random.randint(-30, -1) + random.choice([0.5, 0.25, -0.3])
    x = random.uniform(-0.95, 0.6)
    add("F", "fnegc", (a, b, c, x), mp.hyp2f1(a, b, c, x))

print("// SPDX-License-Identifier: GPL-3.0-or-later")

print("// Generated by make_reference.py with mpmath; do not edit.")
print("// function, region, arguments, value, scale")
for fn, region, args, value, scale in rows:
    a = ", ".join(repr(float(t)) for t in args)
    print('{"%s", "%s", {%s}, %s, %s},' % (fn, region, a, f17(value) if value != 0 else "0.0",
                                            repr(float(scale))))
